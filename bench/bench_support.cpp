#include "bench_support.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>

#include "text/sjis_literal.h"

namespace qel::bench {

int RunBenchmarks(int& argc, char** argv) {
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
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const TempDir dir;
  ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  ::setenv("XDG_STATE_HOME", dir.path().c_str(), 1);
  // QApplication keeps a reference to argc: it must outlive the application.
  QApplication app(argc, argv);
  return body(argc, argv, dir);
}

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
    if (locale == Locale::C) ::setenv("LC_ALL", "C", 1);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == expected;
}

}  // namespace qel::bench
