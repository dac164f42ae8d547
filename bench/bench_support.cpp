/*
 * Gives the benchmark programs a throwaway environment, generated page text and child processes.
 * RunOnPrivateDisplay brings up an X server and a window manager, then hands over to RunOffscreen,
 * which redirects the settings directories and creates the QApplication before the body runs.
 * These steps pass their state on through environment variables, so the variables have to be set
 * before the application or child that reads them starts. Spawn leaves its child running for Stop
 * to end, while RunCommand waits and judges the exit status.
 */
#include "bench_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "text/sjis_literal.h"

extern char** environ;

namespace qel::bench {

int RunBenchmarks(int& argc, char** argv) {
  // Initialize takes the flags it knows out of argv and lowers argc, so what remains after the
  // program name is unrecognized.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

int RunOffscreen(int argc, char** argv) {
  return RunOffscreen(argc, argv, [](int& appArgc, char** appArgv, const TempDir&) {
    return RunBenchmarks(appArgc, appArgv);
  });
}

int RunOffscreen(int argc, char** argv, const OffscreenBody& body) {
  // An xcb already set by PrivateDisplay stays in force here.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Declared before the application and so destroyed after it: the directory is still there while
  // the application shuts down.
  const TempDir dir;
  ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  ::setenv("XDG_STATE_HOME", dir.path().c_str(), 1);
  // QApplication keeps a reference to argc: it must outlive the application.
  QApplication app(argc, argv);
  return body(argc, argv, dir);
}

namespace {

// Starts args with stdout and stderr into /dev/null and fd 3 onto `fd3` unless it is -1.
pid_t Spawn(std::vector<std::string> args, int fd3 = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, fd3, 3);
  // The pointers lead into the strings of args, which must stay unchanged until the spawn returns.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // On failure the pid is unspecified; -1 makes Stop and the constructor's loops skip it.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void Stop(int pid) {
  // kill with 0 or -1 would signal a whole group of processes instead of one child.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

// Sixteen random bytes as 32 hex digits; the mask and the zero padding keep each byte at two, so
// 10 gives "0a".
std::string Cookie() {
  std::random_device random;
  std::string cookie;
  for (int i = 0; i < 16; ++i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>(random() & 0xFF));
    cookie += hex;
  }
  return cookie;
}

}  // namespace

// An early return leaves ok_ false and the members as far as they got, which is what the
// destructor cleans up.
PrivateDisplay::PrivateDisplay() {
  std::string folder = (std::filesystem::temp_directory_path() / "qel-display-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return;
  dir_ = folder;
  const std::string auth = dir_ + "/Xauthority";
  const std::string cookie = Cookie();
  // The server takes every cookie of its file, whatever display the entry names.
  if (!RunCommand({"xauth", "-q", "-f", auth, "add", ":0", ".", cookie}, 0)) return;
  int pipe[2];
  if (::pipe(pipe) != 0) return;
  server_ = Spawn(
      {"Xvfb", "-displayfd", "3", "-auth", auth, "-nolisten", "tcp", "-screen", "0", "1024x768x24"},
      pipe[1]);
  ::close(pipe[1]);
  // The server writes its number and a newline, so "5" becomes ":5". If it exits instead, read
  // meets the end of the pipe, but only because the parent's write end is closed by now.
  std::string number;
  char c = 0;
  while (server_ > 0 && ::read(pipe[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(pipe[0]);
  if (number.empty()) return;
  const std::string display = ":" + number;
  // Clients look up their cookie by display number, so the real number needs an entry before the
  // first one connects.
  if (!RunCommand({"xauth", "-q", "-f", auth, "add", display, ".", cookie}, 0)) return;
  ::setenv("DISPLAY", display.c_str(), 1);
  ::setenv("XAUTHORITY", auth.c_str(), 1);
  for (const char* name : {"QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                           "XMODIFIERS", "QT_IM_MODULE"}) {
    ::unsetenv(name);
  }
  windowManager_ = Spawn({"openbox"});
  const std::string check = dir_ + "/wm-check";
  // A running window manager announces itself in this root window property. Up to 100 tries, 100
  // ms apart, allow it ten seconds and more.
  for (int i = 0; i < 100 && windowManager_ > 0; ++i) {
    RunCommand({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, 0, Locale::Inherited, check);
    std::ifstream in(check);
    const std::string answer{std::istreambuf_iterator<char>(in), {}};
    if (answer.find("window id") != std::string::npos) {
      ::setenv("QT_QPA_PLATFORM", "xcb", 1);
      ok_ = true;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

PrivateDisplay::~PrivateDisplay() {
  // The window manager is a client of the server and goes first; the directory with the server's
  // cookie file goes last.
  Stop(windowManager_);
  Stop(server_);
  if (!dir_.empty()) RunCommand({"rm", "-rf", dir_}, 0);
}

int RunOnPrivateDisplay(int argc, char** argv, const OffscreenBody& body) {
  // Outlives the QApplication inside RunOffscreen, which must not lose its server while running.
  const PrivateDisplay display;
  if (!display.ok()) {
    std::fprintf(stderr, "no private display: Xvfb, openbox, xauth and xprop are needed\n");
    return 1;
  }
  return RunOffscreen(argc, argv, body);
}

int RunOnPrivateDisplay(int argc, char** argv) {
  return RunOnPrivateDisplay(argc, argv, [](int& appArgc, char** appArgv, const TempDir&) {
    return RunBenchmarks(appArgc, appArgv);
  });
}

// With "abc" and 7, AtLeast gives 9 bytes and AtMost 6. An empty unit would never end the loop.
std::string Repeated(const std::string& unit, std::size_t size, Fill fill) {
  std::string text;
  text.reserve(size + unit.size());
  if (fill == Fill::AtLeast) {
    while (text.size() < size) text += unit;
  } else {
    while (text.size() + unit.size() <= size) text += unit;
  }
  return text;
}

std::vector<std::string> MixedWords() {
  return {QEL_SJIS("日本語の"),
          QEL_SJIS("テキスト"),
          QEL_SJIS("院"),
          QEL_SJIS("ページ"),
          QEL_SJIS("　"),
          "notebook ",
          "link ",
          "<file.qel*12> ",
          "@",
          QEL_SJIS("表示"),
          "ASCII words ",
          QEL_SJIS("検索と置換")};
}

// Taking the remainder of raw generator output makes a page repeatable from its seed. The words
// must not be empty, and the page can exceed the size by the last word and two line ends.
std::string RandomPage(std::mt19937& random, std::size_t size,
                       const std::vector<std::string>& words) {
  std::string text;
  while (text.size() < size) {
    text += words[random() % words.size()];
    if (random() % 8 == 0) text += "\r\n";
  }
  return text + "\r\n";
}

int AnsweringPrompts::ShowMessage(QWidget*, const std::string&, MsgIcon, MsgButtons, int) {
  ++messages_;
  return answer_;
}

std::optional<std::string> AnsweringPrompts::OpenFileName(QWidget*, const FileDialogOptions&) {
  return std::nullopt;
}

std::optional<std::string> AnsweringPrompts::SaveFileName(QWidget*, const FileDialogOptions&) {
  return std::nullopt;
}

std::optional<QFont> AnsweringPrompts::ChooseFont(QWidget*, const QFont&) { return std::nullopt; }

bool RunCommand(std::vector<std::string> args, int expected, Locale locale,
                const std::string& output) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDOUT_FILENO);
    // Set after the fork, so the benchmark's own locale stays as it is.
    if (locale == Locale::C) ::setenv("LC_ALL", "C", 1);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal counts as failed, and so does a program that cannot be started,
  // unless 127 is expected.
  return WIFEXITED(status) && WEXITSTATUS(status) == expected;
}

}  // namespace qel::bench
