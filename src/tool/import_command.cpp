/*
 * Turns a folder of page files into one notebook. Import opens the folder once and uses that
 * descriptor for listing and for reading, so both work on the same folder even if its path changes
 * meanwhile. The sorted names are put in the marker's order and fed one by one to an Importer,
 * which gathers pages and remembers failures. Each file is tried before the outcome is judged, so
 * one run reports the problems of all of them, and the notebook is saved only when none failed.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <set>

#include "model/card_list.h"
#include "text/codec.h"
#include "text/errors.h"
#include "text/os_path.h"
#include "tool/commands.h"
#include "tool/export_marker.h"
#include "tool/page_files.h"
#include "tool/utf8_text.h"

namespace qel {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// An entry of the folder that looks like a page file but is not taken in, and why.
struct Skipped {
  std::string name;
  const char* why;
};

// The page files of the folder: the regular files whose names end with extension, in the order
// of the export's marker when there is one, the others after them in byte order. Symbolic links
// and special files are skipped, never followed or opened: a link may lead out of the folder.
bool PageFileNames(int folderFd, const char* extension, const ToolIo& io,
                   std::vector<std::string>& names, std::vector<Skipped>& skipped, int& error) {
  // fdopendir takes over the descriptor it gets and closedir closes it, so the listing works on a
  // duplicate and folderFd stays open for the reads that follow.
  const int listFd = dup(folderFd);
  std::unique_ptr<DIR, DirCloser> dir(listFd >= 0 ? fdopendir(listFd) : nullptr);
  if (!dir) {
    error = errno;
    // Only when fdopendir failed is listFd still ours to close. The error is saved first, since
    // close may change errno.
    if (listFd >= 0) close(listFd);
    return false;
  }
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name.starts_with('.') || !name.ends_with(extension)) continue;
    struct stat status {};
    // A file can vanish between readdir and this call; it is then listed as skipped and the import
    // goes on.
    if (fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      skipped.push_back({name, io.Say({"消えました", "gone"})});
    } else if (S_ISREG(status.st_mode)) {
      names.push_back(name);
    } else if (S_ISLNK(status.st_mode)) {
      skipped.push_back({name, io.Say({"シンボリックリンク", "a symbolic link"})});
    } else if (S_ISDIR(status.st_mode)) {
      skipped.push_back({name, io.Say({"フォルダ", "a folder"})});
    } else {
      skipped.push_back({name, io.Say({"特殊ファイル", "a special file"})});
    }
  }
  // readdir promises no order. Sorting makes two imports of the same folder give the same page
  // order and the same messages.
  std::sort(names.begin(), names.end());
  std::sort(skipped.begin(), skipped.end(),
            [](const Skipped& a, const Skipped& b) { return a.name < b.name; });
  return true;
}

// names in the order that the export's marker gives, the files it does not list after them.
void PutInMarkerOrder(const std::string& folder, std::vector<std::string>& names) {
  const auto marker = ReadExportMarkerIn(folder);
  if (!marker) return;
  std::vector<std::string> ordered;
  // left holds the names not placed yet. erase returns 0 for a listed file that is not in the
  // folder and for one listed twice, so no name is added or repeated: with files a, b, c and the
  // marker's c, x, a, c the result is c, a, b.
  std::set<std::string> left(names.begin(), names.end());
  for (const std::string& file : marker->pageFiles) {
    if (left.erase(file) > 0) ordered.push_back(file);
  }
  for (const std::string& name : names) {
    if (left.contains(name)) ordered.push_back(name);
  }
  names = std::move(ordered);
}

// The whole of a regular file of the folder; false with errno set otherwise. The file is opened
// without following a link and without waiting, and must still be a regular file.
bool ReadWholeFile(int folderFd, const std::string& name, std::string& content) {
  const int fd = openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat status {};
  // The name may have been given to something else since the listing, so the type is checked again
  // on the open descriptor, which is the very file that will be read.
  bool ok = fstat(fd, &status) == 0;
  if (ok && !S_ISREG(status.st_mode)) {
    errno = EINVAL;
    ok = false;
  }
  char buffer[1 << 16];
  while (ok) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // A read broken off by a signal is tried again. Zero is the end of the file and the only good
    // way out of the loop.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
  // close may overwrite errno, which the caller turns into its message.
  const int error = errno;
  close(fd);
  errno = error;
  return ok;
}

// Collects the pages of the files and what keeps them from being taken in.
class Importer {
 public:
  Importer(const ImportOptions& options, const ToolIo& io) : options_(options), io_(io) {}

  // A file that cannot be read or parsed adds nothing. One with a bad title or characters is still
  // added, which does no harm: failed_ is set by then, and Import does not ask for the pages.
  void Take(int folderFd, const std::string& path, const std::string& name) {
    std::string content;
    if (!ReadWholeFile(folderFd, name, content)) {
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
    // Without a title of its own the page is named after the file. PageFileNames lets through only
    // names that end with the extension, so the subtraction cannot go below zero.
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
    // ids_ and pages_ grow together, so the same index means the same page in both. The ID stays
    // apart because a fresh one cannot be chosen before all the given ones are known.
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
    // All given IDs are entered before the first NewID. If the first file has no ID and the second
    // says 5, then 5 is already known as used when the first page gets its number.
    used.Assign(std::move(given));
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      pages_[i].ID = ids_[i] ? *ids_[i] : used.NewID();
    }
    // The pages are moved out, so this is to be called once, after the last Take.
    return std::move(pages_);
  }

 private:
  void Fail(const std::string& message) {
    io_.Error(message);
    failed_ = true;
  }

  // firstLine is the line of the file where utf8 starts, so that messages give positions in the
  // file and not in the piece. replaced_ grows in both modes, but Import reads it only after a
  // success, and without replace any such character is a failure.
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

  // Both are references: the options and the ToolIo must outlive the importer.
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
  const int folderFd = open(options.inputFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) {
    io.Error(options.inputFolder + ": " + SystemReason(errno));
    return kExitFailure;
  }
  // Closes the folder on every return below. It points at the local folderFd, so it has to be
  // declared after it.
  const std::unique_ptr<const int, void (*)(const int*)> folderCloser(
      &folderFd, [](const int* fd) { close(*fd); });
  std::vector<std::string> names;
  std::vector<Skipped> skipped;
  int error = 0;
  if (!PageFileNames(folderFd, importer.Extension(), io, names, skipped, error)) {
    io.Error(options.inputFolder + ": " + SystemReason(error));
    return kExitFailure;
  }
  for (const Skipped& entry : skipped) {
    io.Error(options.inputFolder + "/" + entry.name +
             io.Say({": 取り込みません (", ": skipped ("}) + entry.why + ")");
  }
  PutInMarkerOrder(options.inputFolder, names);
  // Stops before the save, so an empty or wrongly chosen folder does not put an empty notebook in
  // place of an existing one.
  if (names.empty()) {
    io.Error(options.inputFolder + io.Say({": ページのファイル (*", ": no page files (*"}) +
             importer.Extension() + io.Say({") がありません", ")"}));
    return kExitFailure;
  }
  try {
    for (const std::string& name : names) {
      importer.Take(folderFd, options.inputFolder + "/" + name, name);
    }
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
  // A note on the error stream only: replaced characters were asked for, so the exit code stays
  // that of a success.
  if (importer.Replaced() > 0) {
    io.Error(std::to_string(importer.Replaced()) +
             io.Say({" 文字を「〓」にしました", " characters written as \"〓\""}));
  }
  return kExitSuccess;
}

}  // namespace qel
