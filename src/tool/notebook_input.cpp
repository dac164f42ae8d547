#include "tool/notebook_input.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "model/card_list.h"
#include "model/message_sink.h"
#include "model/notebook_reader.h"
#include "text/errors.h"
#include "text/os_path.h"
#include "tool/model_messages.h"

namespace qel {

namespace {

// The model's warnings (lines where a page header should be) as warnings on stderr.
class WarningsToStderr : public MessageSink {
 public:
  // A warning that names readerName names the notebook as label instead.
  WarningsToStderr(const ToolIo& io, std::string readerName, std::string label)
      : io_(io), readerName_(std::move(readerName)), label_(std::move(label)) {}
  void ExclamationBeep() override {}
  void Warning(const std::string& cp932Text) override {
    std::string text = ModelMessage(ForMessage(cp932Text), io_.language);
    if (const std::size_t at = text.find(readerName_); !readerName_.empty() && at != text.npos) {
      text.replace(at, readerName_.size(), label_);
    }
    for (std::size_t p = 0; (p = text.find('\n', p)) != std::string::npos;)
      text.replace(p, 1, ": ");
    io_.Error(io_.Say({"警告: ", "warning: "}) + text);
  }

 private:
  const ToolIo& io_;
  std::string readerName_;
  std::string label_;
};

// A notebook argument made ready for the reader, which reads regular files only: a regular file
// is read by its own name; standard input and pipes are first copied whole into a file in memory,
// since the reader needs a file whose size it knows. Nothing here waits on a special file: a FIFO
// is opened without blocking (with no writer it reads as empty), and devices are refused.
class NotebookSource {
 public:
  NotebookSource() = default;
  NotebookSource(const NotebookSource&) = delete;
  NotebookSource& operator=(const NotebookSource&) = delete;
  ~NotebookSource() {
    if (copy_ >= 0) close(copy_);
  }

  /// The reason (after "ARGUMENT: ") when the argument cannot be read; nothing when ready.
  std::optional<std::string> Prepare(const std::string& argument, const ToolIo& io) {
    if (argument == "-") return FromDescriptor(STDIN_FILENO, "/dev/stdin", io);
    try {
      readerName_ = NameFromOsPath(argument);
    } catch (const ConvertError& error) {
      return ForMessage(error.what());
    }
    int fd;
    do {
      fd = open(argument.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Cannot(io, {"開けません: ", "cannot open: "}, errno);
    auto reason = FromDescriptor(fd, readerName_, io);
    close(fd);
    return reason;
  }

  /// The CP932 name that the reader opens.
  const std::string& ReaderName() const { return readerName_; }
  /// Whether the notebook came through a stream (its reader name then means nothing to the user).
  bool Streamed() const { return copy_ >= 0; }

 private:
  static std::string Cannot(const ToolIo& io, const Bilingual& what, int error) {
    return io.Say(what) + SystemReason(error);
  }

  std::optional<std::string> FromDescriptor(int fd, const std::string& name, const ToolIo& io) {
    struct stat status {};
    if (fstat(fd, &status) != 0) return Cannot(io, {"開けません: ", "cannot open: "}, errno);
    if (S_ISREG(status.st_mode)) {
      readerName_ = name;
      return std::nullopt;
    }
    if (S_ISDIR(status.st_mode)) return Cannot(io, {"開けません: ", "cannot open: "}, EISDIR);
    if (!S_ISFIFO(status.st_mode) && !S_ISSOCK(status.st_mode)) {
      if (isatty(fd)) {
        return io.Say({"端末からはノートを読みません", "will not read a notebook from a terminal"});
      }
      return io.Say({"ファイルでもパイプでもありません", "neither a file nor a pipe"});
    }
    copy_ = memfd_create("qeltool-notebook", MFD_CLOEXEC);
    if (copy_ < 0) return Cannot(io, {"読めません: ", "cannot read: "}, errno);
    if (const int error = CopyStream(fd); error != 0) {
      return Cannot(io, {"読めません: ", "cannot read: "}, error);
    }
    readerName_ = "/proc/self/fd/" + std::to_string(copy_);
    return std::nullopt;
  }

  // Copies the stream to its end into copy_; 0 or the errno of the failure. A stream opened
  // without blocking that has nothing yet is waited on: its writer is there (without one, a
  // read gives the end at once).
  int CopyStream(int fd) const {
    std::vector<char> buffer(1 << 16);
    for (;;) {
      const ssize_t got = read(fd, buffer.data(), buffer.size());
      if (got == 0) return 0;
      if (got < 0) {
        if (errno == EINTR) continue;
        if (errno != EAGAIN) return errno;
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, -1) < 0 && errno != EINTR) return errno;
        continue;
      }
      for (ssize_t done = 0; done < got;) {
        const ssize_t put =
            write(copy_, buffer.data() + done, static_cast<std::size_t>(got - done));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return errno;
        done += put;
      }
    }
  }

  std::string readerName_;
  int copy_ = -1;
};

// Runs read with the reader's name for the notebook and warnings on stderr, and tells what went
// wrong: read's result code (LoadFromFile's) or an error it throws.
bool Guarded(const std::string& osPath, const ToolIo& io,
             const std::function<int(const NotebookSource& source, MessageSink& sink)>& read,
             MessageSink* instead = nullptr) {
  const std::string label = NotebookLabel(osPath, io);
  NotebookSource source;
  if (const auto reason = source.Prepare(osPath, io)) {
    io.Error(label + ": " + *reason);
    return false;
  }
  WarningsToStderr warnings(io, ForMessage(source.ReaderName()), label);
  int result = 1;
  try {
    result = read(source, instead ? *instead : warnings);
  } catch (const std::bad_alloc&) {
    io.Error(label + io.Say({": メモリが足りません", ": out of memory"}));
    return false;
  } catch (const std::runtime_error& error) {
    io.Error(label + io.Say({": ノートが壊れています: ", ": the notebook is damaged: "}) +
             ModelMessage(ForMessage(error.what()), io.language));
    return false;
  }
  if (result == 1) {
    // The file went between the look and the read, or is no longer a regular file.
    io.Error(label + io.Say({": 開けません", ": cannot open"}));
    return false;
  }
  if (result != 0) {
    io.Error(label + io.Say({": QEL のノートではありません", ": not a QEL notebook"}));
    return false;
  }
  return true;
}

}  // namespace

std::string NotebookLabel(const std::string& osPath, const ToolIo& io) {
  return osPath == "-" ? io.Say({"(標準入力)", "(standard input)"}) : osPath;
}

namespace {

// Keeps the warnings of a load, each cut to the lines after the file name.
class DamageSink : public MessageSink {
 public:
  explicit DamageSink(std::vector<std::string>& damage) : damage_(damage) {}
  void ExclamationBeep() override {}
  void Warning(const std::string& cp932Text) override {
    std::size_t at = cp932Text.find("\r\n");
    if (at != std::string::npos) at = cp932Text.find("\r\n", at + 2);
    damage_.push_back(at == std::string::npos ? cp932Text : cp932Text.substr(at + 2));
  }

 private:
  std::vector<std::string>& damage_;
};

bool Load(const std::string& osPath, CardList& pages, const ToolIo& io, MessageSink* instead) {
  return Guarded(
      osPath, io,
      [&](const NotebookSource& source, MessageSink& sink) {
        pages.SetMessageSink(&sink);
        const int result = pages.LoadFromFile(source.ReaderName());
        pages.SetMessageSink(nullptr);
        // A notebook from a stream stands in the current folder, where its links are looked up.
        if (result == 0 && source.Streamed()) pages.FileName = "-";
        return result;
      },
      instead);
}

}  // namespace

bool LoadNotebook(const std::string& osPath, CardList& pages, const ToolIo& io) {
  return Load(osPath, pages, io, nullptr);
}

bool LoadNotebook(const std::string& osPath, CardList& pages, const ToolIo& io,
                  std::vector<std::string>& damage) {
  DamageSink sink(damage);
  return Load(osPath, pages, io, &sink);
}

namespace {

bool ReadPages(const std::string& osPath, const ToolIo& io, bool countLines,
               const std::function<void(const CardData&, int64_t textLine)>& onPage) {
  return Guarded(osPath, io, [&](const NotebookSource& source, MessageSink& sink) {
    NotebookReader reader(source.ReaderName(), nullptr);
    if (reader.Result() != 0) return reader.Result();
    reader.SetLineCounting(countLines);
    if (reader.StrayPageFirst()) {
      // The ID of a page made of lines before the first header is known only at the end: such
      // a notebook is loaded whole instead, which tells its warnings then. The lines come from
      // the reader, which reads it through first.
      std::vector<int64_t> lines;
      if (countLines) {
        for (CardData page; reader.Next(page);) lines.push_back(reader.TextLine());
      }
      CardList pages;
      pages.SetMessageSink(&sink);
      const int result = pages.LoadFromFile(source.ReaderName());
      pages.SetMessageSink(nullptr);
      for (int i = 0; result == 0 && i < pages.Count(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        onPage(pages.Items(i), at < lines.size() ? lines[at] : 0);
      }
      return result;
    }
    reader.SetMessageSink(&sink);
    CardData page;
    while (reader.Next(page)) onPage(page, reader.TextLine());
    reader.WarnOfDamage();
    return 0;
  });
}

}  // namespace

bool ForEachPage(const std::string& osPath, const ToolIo& io,
                 const std::function<void(const CardData&)>& onPage) {
  return ReadPages(osPath, io, false, [&](const CardData& page, int64_t) { onPage(page); });
}

bool ForEachPageWithLines(const std::string& osPath, const ToolIo& io,
                          const std::function<void(const CardData&, int64_t textLine)>& onPage) {
  return ReadPages(osPath, io, true, onPage);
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
