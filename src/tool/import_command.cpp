#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <optional>

#include "model/card_list.h"
#include "text/codec.h"
#include "text/errors.h"
#include "text/os_path.h"
#include "tool/commands.h"
#include "tool/page_files.h"
#include "tool/utf8_text.h"

namespace qel {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// The names of the regular files in folder that end with extension, in byte order.
bool PageFileNames(const std::string& folder, const char* extension,
                   std::vector<std::string>& names, int& error) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) {
    error = errno;
    return false;
  }
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name.starts_with('.') || !name.ends_with(extension)) continue;
    struct stat status {};
    if (stat((folder + "/" + name).c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Collects the pages of the files and what keeps them from being taken in.
class Importer {
 public:
  Importer(const ImportOptions& options, const ToolIo& io) : options_(options), io_(io) {}

  void Take(const std::string& path, const std::string& name) {
    std::string content;
    if (!ReadWholeFile(path, content)) {
      Fail(path + io_.Say({": 読めません: ", ": cannot read: "}) + SystemReason(errno));
      return;
    }
    std::size_t errorLine = 0;
    const auto file = ReadPageFile(options_.format, content, errorLine);
    if (!file) {
      Fail(path + ":" + std::to_string(errorLine) +
           io_.Say({": 見出しが正しくありません", ": malformed header"}));
      return;
    }
    const std::size_t titleLine = file->titleLine;
    const std::string title =
        file->title ? *file->title : name.substr(0, name.size() - std::strlen(Extension()));
    CardData page;
    page.Title = Encode(path, title, titleLine);
    page.Text = Encode(path, file->text, file->textLine);
    if (!TitleReadsBack(page.Title)) {
      Fail(path + ":" + std::to_string(titleLine) +
           io_.Say({": タイトルに「@」や改行は使えません",
                    ": a title cannot hold \"@\" or a line break"}));
    }
    ids_.push_back(file->id);
    pages_.push_back(std::move(page));
  }

  const char* Extension() const { return PageFileExtension(options_.format); }
  bool Failed() const { return failed_; }
  int Replaced() const { return replaced_; }

  // The pages, with fresh IDs where a file gave none.
  std::vector<CardData> Pages() {
    IDList used;
    std::vector<int32_t> given;
    for (const auto& id : ids_) {
      if (id) given.push_back(*id);
    }
    used.Assign(std::move(given));
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      pages_[i].ID = ids_[i] ? *ids_[i] : used.NewID();
    }
    return std::move(pages_);
  }

 private:
  void Fail(const std::string& message) {
    io_.Error(message);
    failed_ = true;
  }

  std::string Encode(const std::string& path, const std::string& utf8, std::size_t firstLine) {
    TextFromUtf8Result result = TextFromUtf8(utf8, options_.replace, firstLine);
    replaced_ += static_cast<int>(result.unencodable.size());
    if (!options_.replace) {
      for (const Unencodable& bad : result.unencodable) {
        const std::string where =
            path + ":" + std::to_string(bad.line) + ":" + std::to_string(bad.column) + ": ";
        if (bad.character == 0xFFFD) {
          Fail(where + io_.Say({"UTF-8 ではないバイトです", "bytes that are not UTF-8"}));
        } else {
          Fail(where + io_.Say({"CP932 にない文字です: ", "a character that CP932 cannot hold: "}) +
               CodePointName(bad.character));
        }
      }
    }
    return std::move(result.bytes);
  }

  const ImportOptions& options_;
  const ToolIo& io_;
  std::vector<CardData> pages_;
  std::vector<std::optional<int32_t>> ids_;
  bool failed_ = false;
  int replaced_ = 0;
};

}  // namespace

int Import(const ImportOptions& options, const ToolIo& io) {
  Importer importer(options, io);
  std::vector<std::string> names;
  int error = 0;
  if (!PageFileNames(options.inputFolder, importer.Extension(), names, error)) {
    io.Error(options.inputFolder + ": " + SystemReason(error));
    return kExitFailure;
  }
  if (names.empty()) {
    io.Error(options.inputFolder + io.Say({": ページのファイル (*", ": no page files (*"}) +
             importer.Extension() + io.Say({") がありません", ")"}));
    return kExitFailure;
  }
  try {
    for (const std::string& name : names) importer.Take(options.inputFolder + "/" + name, name);
    if (importer.Failed()) {
      io.Error(io.Say({"ノートは書きませんでした", "no notebook was written"}));
      return kExitFailure;
    }
    CardList notebook;
    notebook.ReplacePages(importer.Pages());
    if (notebook.SaveToFile(NameFromOsPath(options.notebook)) != 0) {
      io.Error(options.notebook + io.Say({": 書けません", ": cannot write"}));
      return kExitFailure;
    }
  } catch (const std::bad_alloc&) {
    io.Error(io.Say({"メモリが足りません", "out of memory"}));
    return kExitFailure;
  } catch (const std::runtime_error& failure) {
    io.Error(options.notebook + ": " + ForMessage(failure.what()));
    return kExitFailure;
  }
  if (importer.Replaced() > 0) {
    io.Error(std::to_string(importer.Replaced()) +
             io.Say({" 文字を「〓」にしました", " characters written as \"〓\""}));
  }
  return kExitSuccess;
}

}  // namespace qel
