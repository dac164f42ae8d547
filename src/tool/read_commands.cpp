// ls and cat.
#include <charconv>
#include <cstdint>
#include <optional>

#include "model/card_list.h"
#include "text/codec.h"
#include "tool/commands.h"
#include "tool/json_string.h"
#include "tool/notebook_input.h"
#include "tool/utf8_text.h"

namespace qel {

namespace {

std::optional<int32_t> ParseId(const std::string& text) {
  int32_t id = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, id);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return id;
}

int FindPage(const CardList& pages, const std::string& page) {
  if (!page.empty() && page[0] == '*') {
    const auto id = ParseId(page.substr(1));
    return id ? pages.IndexOfID(*id) : -1;
  }
  if (const auto id = ParseId(page)) {
    const int index = pages.IndexOfID(*id);
    if (index >= 0) return index;
  }
  const EncodeResult title = EncodeCp932(page);
  return title.ok() ? pages.IndexOfTitle(title.bytes) : -1;
}

}  // namespace

int ListPages(const std::string& notebook, bool json, bool raw, const ToolIo& io) {
  if (json && raw) {
    io.Error(io.Say({"--json と --raw は一緒に使えません", "--json and --raw cannot be combined"}));
    return kExitFailure;
  }
  CardList pages;
  if (!LoadNotebook(notebook, pages, io)) return kExitFailure;
  std::string out;
  if (json) out += "[\n";
  for (int i = 0; i < pages.Count(); ++i) {
    const CardData& page = pages.Items(i);
    const std::string position = std::to_string(i + 1);
    const std::string id = std::to_string(page.ID);
    if (json) {
      out += "  {\"position\": " + position + ", \"id\": " + id + ", \"title\": ";
      AppendJsonString(DecodeCp932(page.Title), out);
      out += i + 1 < pages.Count() ? "},\n" : "}\n";
    } else {
      out += position + '\t' + id + '\t';
      if (raw) {
        out += page.Title;
      } else {
        AppendTextAsUtf8(page.Title, out);
      }
      out += '\n';
    }
  }
  if (json) out += "]\n";
  io.out << out;
  return kExitSuccess;
}

int CatPage(const std::string& notebook, const std::string& page, bool raw, const ToolIo& io) {
  CardList pages;
  if (!LoadNotebook(notebook, pages, io)) return kExitFailure;
  const int index = FindPage(pages, page);
  if (index < 0) {
    io.Error(NotebookLabel(notebook, io) +
             io.Say({": そのページはありません: ", ": no such page: "}) + page);
    return kExitFailure;
  }
  const std::string& text = pages.Items(index).Text;
  if (raw) {
    io.out << text;
  } else {
    io.out << TextAsUtf8(text);
  }
  return kExitSuccess;
}

}  // namespace qel
