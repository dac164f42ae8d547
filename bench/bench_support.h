#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/prompts.h"
#include "support/temp_dir.h"

namespace qel::bench {

// The tests' temporary directory: fresh, and removed with everything in it when it goes.
using test::TempDir;

// Runs the benchmarks that the command line selects; 1 on an argument Google Benchmark does not
// know.
int RunBenchmarks(int& argc, char** argv);

// Runs `body` with a QApplication on the offscreen platform (unless QT_QPA_PLATFORM names
// another), its settings and recovery journals in an empty temporary directory, never the user's
// own. The directory is given to `body` for the program's own files. Without `body`, runs the
// benchmarks.
using OffscreenBody = std::function<int(int& argc, char** argv, const TempDir& dir)>;
int RunOffscreen(int argc, char** argv);
int RunOffscreen(int argc, char** argv, const OffscreenBody& body);

// A display of the benchmark's own, as a user's desktop has one: Xvfb on a display number it
// picks itself, with a cookie of its own, and the openbox window manager on it. While it lives,
// DISPLAY, XAUTHORITY and QT_QPA_PLATFORM=xcb name it to this process and every child; without
// Xvfb, openbox or xauth, ok() is false and the environment is left alone.
class PrivateDisplay {
 public:
  PrivateDisplay();
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  bool ok() const { return ok_; }

 private:
  std::string dir_;
  int server_ = -1;
  int windowManager_ = -1;
  bool ok_ = false;
};

// Runs `body` as RunOffscreen does, but on xcb in a PrivateDisplay: what a user sees, painted.
// Fails with a message when there is no such display.
int RunOnPrivateDisplay(int argc, char** argv, const OffscreenBody& body);
int RunOnPrivateDisplay(int argc, char** argv);

enum class Fill {
  AtLeast,  // repeats until the text holds the size, or more
  AtMost,   // as many whole repeats as fit in the size
};

// `unit` (CP932) repeated to `size` bytes.
std::string Repeated(const std::string& unit, std::size_t size, Fill fill);

// The words of a random page: CP932 Japanese, ASCII, a link and the full-width space.
std::vector<std::string> MixedWords();

// A page of at least `size` bytes: words drawn from `words`, a CR LF after about one word in
// eight, and a CR LF at the end.
std::string RandomPage(std::mt19937& random, std::size_t size,
                       const std::vector<std::string>& words);

// How a command run by RunCommand sees the locale.
enum class Locale {
  Inherited,  // the benchmark's own
  C,          // LC_ALL=C: grep then takes CP932 bytes as bytes, without a UTF-8 check of each line
};

/// Runs args (the program first, looked up on PATH) with its output into the file output;
/// true when it exits with the status expected.
bool RunCommand(std::vector<std::string> args, int expected, Locale locale = Locale::Inherited,
                const std::string& output = "/dev/null");

// Answers every message box with `answer` and cancels every dialog, so that a command never waits.
class AnsweringPrompts : public Prompts {
 public:
  explicit AnsweringPrompts(int answer) : answer_(answer) {}

  int ShowMessage(QWidget*, const std::string&, MsgIcon, MsgButtons, int) override;
  std::optional<std::string> OpenFileName(QWidget*, const FileDialogOptions&) override;
  std::optional<std::string> SaveFileName(QWidget*, const FileDialogOptions&) override;
  bool ConfirmChanges(QWidget*, const std::string&, const std::vector<ChangeRow>&) override {
    return false;
  }
  std::optional<QFont> ChooseFont(QWidget*, const QFont&) override;
  void PlaySound(Sound) override {}

  int Messages() const { return messages_; }

 private:
  int answer_;
  int messages_ = 0;
};

}  // namespace qel::bench
