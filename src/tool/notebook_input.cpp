#include "tool/notebook_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <stdexcept>

#include "model/card_list.h"
#include "model/message_sink.h"
#include "model/notebook_reader.h"
#include "text/errors.h"
#include "text/os_path.h"

namespace qel {

namespace {

// The model's warnings (lines where a page header should be) as warnings on stderr.
class WarningsToStderr : public MessageSink {
 public:
  explicit WarningsToStderr(const ToolIo& io) : io_(io) {}
  void ExclamationBeep() override {}
  void Warning(const std::string& cp932Text) override {
    std::string text = ForMessage(cp932Text);
    for (std::size_t p = 0; (p = text.find('\n', p)) != std::string::npos;)
      text.replace(p, 1, ": ");
    io_.Error(io_.Say({"警告: ", "warning: "}) + text);
  }

 private:
  const ToolIo& io_;
};

// Why a file that the reader could not open cannot be opened.
std::string OpenFailure(const std::string& osPath) {
  struct stat status {};
  if (stat(osPath.c_str(), &status) != 0) return SystemReason(errno);
  if (S_ISDIR(status.st_mode)) return SystemReason(EISDIR);
  const int fd = open(osPath.c_str(), O_RDONLY);
  if (fd < 0) return SystemReason(errno);
  close(fd);
  return SystemReason(EINVAL);
}

// Runs read with the notebook's CP932 name and warnings on stderr, and tells what went wrong:
// read's result code (LoadFromFile's) or an error it throws.
bool Guarded(const std::string& osPath, const ToolIo& io,
             const std::function<int(const std::string& name, MessageSink& sink)>& read) {
  std::string name;
  try {
    name = NameFromOsPath(osPath);
  } catch (const ConvertError& error) {
    io.Error(osPath + ": " + ForMessage(error.what()));
    return false;
  }
  WarningsToStderr warnings(io);
  int result = 1;
  try {
    result = read(name, warnings);
  } catch (const std::bad_alloc&) {
    io.Error(osPath + io.Say({": メモリが足りません", ": out of memory"}));
    return false;
  } catch (const std::runtime_error& error) {
    io.Error(osPath + io.Say({": ノートが壊れています: ", ": the notebook is damaged: "}) +
             ForMessage(error.what()));
    return false;
  }
  if (result == 1) {
    io.Error(osPath + io.Say({": 開けません: ", ": cannot open: "}) + OpenFailure(osPath));
    return false;
  }
  if (result != 0) {
    io.Error(osPath + io.Say({": QEL のノートではありません", ": not a QEL notebook"}));
    return false;
  }
  return true;
}

}  // namespace

bool LoadNotebook(const std::string& osPath, CardList& pages, const ToolIo& io) {
  return Guarded(osPath, io, [&](const std::string& name, MessageSink& sink) {
    pages.SetMessageSink(&sink);
    const int result = pages.LoadFromFile(name);
    pages.SetMessageSink(nullptr);
    return result;
  });
}

bool ForEachPage(const std::string& osPath, const ToolIo& io,
                 const std::function<void(const CardData&)>& onPage) {
  bool strayPageFirst = false;
  const bool read = Guarded(osPath, io, [&](const std::string& name, MessageSink& sink) {
    // The ID of a page made of lines before the first header is known only at the end: such a
    // notebook is loaded whole instead, which tells its warnings then.
    NotebookReader reader(name, nullptr);
    strayPageFirst = reader.StrayPageFirst();
    if (reader.Result() != 0 || strayPageFirst) return reader.Result();
    reader.SetMessageSink(&sink);
    CardData page;
    while (reader.Next(page)) onPage(page);
    reader.WarnOfDamage();
    return 0;
  });
  if (!read || !strayPageFirst) return read;
  CardList pages;
  if (!LoadNotebook(osPath, pages, io)) return false;
  for (int i = 0; i < pages.Count(); ++i) onPage(pages.Items(i));
  return true;
}

LoadOutcome LoadNotebookQuietly(const std::string& cp932Name, CardList& pages) {
  try {
    const int result = pages.LoadFromFile(cp932Name);
    if (result == 0) return LoadOutcome::Loaded;
    struct stat status {};
    return result == 1 && stat(OsPath(cp932Name).c_str(), &status) != 0 && errno == ENOENT
               ? LoadOutcome::Missing
               : LoadOutcome::Unreadable;
  } catch (const std::bad_alloc&) {
    return LoadOutcome::Unreadable;
  } catch (const std::runtime_error&) {
    return LoadOutcome::Unreadable;
  }
}

}  // namespace qel
