#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "model/card_list.h"
#include "support/temp_dir.h"
#include "text/codec.h"
#include "tool/commands.h"

namespace qel::test {

// What one run of the tool gave.
struct ToolRun {
  int code = -1;
  std::string out;
  std::string err;
};

inline ToolRun RunQeltool(const std::vector<std::string>& args,
                          Language language = Language::English) {
  std::ostringstream out;
  std::ostringstream err;
  const ToolIo io{out, err, language};
  ToolRun run;
  run.code = RunTool(args, io);
  run.out = out.str();
  run.err = err.str();
  return run;
}

inline std::string ToolFixture(const std::string& name) {
  return std::string(QEL_TEST_DATA_DIR) + "/tool/" + name;
}

// A page written in UTF-8 here, in CP932 as the notebook holds it.
inline CardData Utf8Page(int32_t id, const std::string& title, const std::string& text) {
  return {id, ToCp932(title), ToCp932(text)};
}

// Saves the pages, with their IDs, as the program saves a notebook; the file's bytes.
inline std::string SaveNotebook(const std::string& path, std::vector<CardData> pages) {
  CardList list;
  list.ReplacePages(std::move(pages));
  if (list.SaveToFile(path) != 0) return {};
  return ReadFile(path);
}

}  // namespace qel::test
