// One find step of the main window over a notebook of 100 MB (20,000 pages of about 5 KB of
// mixed Japanese and ASCII text, no hit, match case off and on), next to grep -c -F of the same
// bytes in a file, run as a child process, and the upper-casing alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "platform/prompts.h"
#include "search/find_dialog.h"
#include "search/find_text.h"
#include "text/sjis_case.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

constexpr int kPages = 20000;
constexpr size_t kPageSize = 5000;
const char kPattern[] = "needle";  // in no page

class SilentPrompts : public Prompts {
 public:
  int ShowMessage(QWidget*, const std::string&, MsgIcon, MsgButtons, int) override {
    ++messages;
    return IdOk;
  }
  std::optional<std::string> OpenFileName(QWidget*, const FileDialogOptions&) override {
    return std::nullopt;
  }
  std::optional<std::string> SaveFileName(QWidget*, const FileDialogOptions&) override {
    return std::nullopt;
  }
  std::optional<QFont> ChooseFont(QWidget*, const QFont&) override { return std::nullopt; }
  void PlaySound(Sound) override {}
  int messages = 0;
};

std::string PageText(std::mt19937& random, size_t size) {
  static const std::vector<std::string> words = {QEL_SJIS("日本語の"),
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
                                                 QEL_SJIS("検索と置換"),
                                                 "mixed Case text ",
                                                 QEL_SJIS("ヂア亜"),
                                                 "search and replace "};
  std::string text;
  while (text.size() < size) {
    text += words[random() % words.size()];
    if (random() % 8 == 0) text += "\r\n";
  }
  return text + "\r\n";
}

struct Notebook {
  std::unique_ptr<TfrmMain> window;
  std::string textFile;  // every page text, one after the other
  size_t bytes = 0;
};

Notebook* g_notebook = nullptr;

void BuildNotebook(Notebook& n, const std::string& dir) {
  std::mt19937 random(1);
  n.window = std::make_unique<TfrmMain>();
  CardList& pages = *n.window->CardList;
  n.textFile = dir + "/pages.txt";
  std::ofstream out(n.textFile, std::ios::binary);
  for (int i = 0; i < kPages; ++i) {
    if (i > 0) pages.InsertCard(i);
    pages.Items(i).Text = PageText(random, kPageSize);
    out << pages.Items(i).Text;
    n.bytes += pages.Items(i).Text.size();
  }
  n.window->ShowPage(0, false);
  n.window->mnuFindClick();
  n.window->FindDialog->SetFindText(kPattern);
  n.window->FindDialog->hide();
}

void FindStep(benchmark::State& state, bool matchCase) {
  TfrmMain& window = *g_notebook->window;
  window.FindDialog->MatchCaseBox->setChecked(matchCase);
  SilentPrompts prompts;
  SetPrompts(&prompts);
  for (auto _ : state) window.FindDialogFind();
  SetPrompts(nullptr);
  if (prompts.messages != state.iterations()) state.SkipWithError("a hit where none should be");
  state.SetBytesProcessed(state.iterations() * g_notebook->bytes);
}

void BM_FindStepNoHit(benchmark::State& state) { FindStep(state, false); }
BENCHMARK(BM_FindStepNoHit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindStepNoHitMatchCase(benchmark::State& state) { FindStep(state, true); }
BENCHMARK(BM_FindStepNoHitMatchCase)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpperCaseAllPages(benchmark::State& state) {
  const CardList& pages = *g_notebook->window->CardList;
  std::string buffer;
  for (auto _ : state) {
    for (int i = 0; i < pages.Count(); ++i) UpperCaseSingleByte(pages.Items(i).Text, buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * g_notebook->bytes);
}
BENCHMARK(BM_UpperCaseAllPages)->Unit(benchmark::kMillisecond)->UseRealTime();

// grep -c -F needle <file>, started with an argument vector, its output thrown away.
void BM_GrepCountFixed(benchmark::State& state) {
  char grep[] = "grep", count[] = "-c", fixed[] = "-F";
  std::string pattern = kPattern;
  std::string file = g_notebook->textFile;
  char* argv[] = {grep, count, fixed, pattern.data(), file.data(), nullptr};
  for (auto _ : state) {
    const pid_t child = ::fork();
    if (child == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::execvp(grep, argv);
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Exit status 1: no line matched, as intended.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 1) state.SkipWithError("grep failed");
  }
  state.SetBytesProcessed(state.iterations() * g_notebook->bytes);
}
BENCHMARK(BM_GrepCountFixed)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qel

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::string dir = (std::filesystem::temp_directory_path() / "qel-find-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) return 1;
  // The window reads the settings at start-up: never the user's own.
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  {
    QApplication app(argc, argv);
    qel::Notebook notebook;
    qel::BuildNotebook(notebook, dir);
    qel::g_notebook = &notebook;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qel::g_notebook = nullptr;
  }
  std::filesystem::remove_all(dir);
  return 0;
}
