// One find step of the main window over a notebook of 100 MB (20,000 pages of about 5 KB of
// mixed Japanese and ASCII text, no hit, match case off and on), next to grep -c -F of the same
// bytes in a file, run as a child process, memmem over the same bytes in memory (the limit), and
// the upper-casing alone. The step as the user sees
// it runs from the find button to the painted "not found" message box of the real prompts.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "main/frm_main.h"
#include "model/card_list.h"
#include "platform/prompts.h"
#include "search/find_dialog.h"
#include "support/control.h"
#include "support/main_window_state.h"
#include "text/find_text.h"
#include "text/sjis_case.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

constexpr int kPages = 20000;
constexpr size_t kPageSize = 5000;
const char kPattern[] = "needle";  // in no page

// The mixed words and some of both cases, for the upper-casing of a find without match case.
std::vector<std::string> FindWords() {
  std::vector<std::string> words = bench::MixedWords();
  words.insert(words.end(), {"mixed Case text ", QEL_SJIS("ヂア亜"), "search and replace "});
  return words;
}

struct SearchedNotebook {
  std::unique_ptr<TfrmMain> window;
  std::string textFile;  // every page text, one after the other
  size_t bytes = 0;
};

SearchedNotebook* g_notebook = nullptr;

void BuildNotebook(SearchedNotebook& n, const bench::TempDir& dir) {
  std::mt19937 random(1);
  const std::vector<std::string> words = FindWords();
  n.window = std::make_unique<TfrmMain>();
  Notebook& pages = test::State(*n.window).Notebook();
  n.textFile = dir.File("pages.txt");
  std::ofstream out(n.textFile, std::ios::binary);
  for (int i = 0; i < kPages; ++i) {
    if (i > 0) pages.InsertPage(i);
    pages.SetText(i, bench::RandomPage(random, kPageSize, words));
    out << pages.Page(i).Text;
    n.bytes += pages.Page(i).Text.size();
  }
  n.window->ShowPage(0, false);
  n.window->mnuFindClick();
  test::Control<TFindDialog>(*n.window, "FindDialog")->SetFindText(kPattern);
  test::Control<TFindDialog>(*n.window, "FindDialog")->hide();
}

// grep -c -F needle <file>, its output thrown away; false when it does not end as it should
// (status 1: no line matched, as intended).
bool RunGrep() {
  return bench::RunCommand({"grep", "-c", "-F", kPattern, g_notebook->textFile}, 1);
}

// The median time of a few grep runs, for the ratio printed beside a figure.
double GrepSeconds() {
  std::vector<double> times;
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    RunGrep();
    times.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The limit: memmem over every page's bytes in memory, as the find step reads them.
double MemmemSeconds() {
  const CardList& pages = g_notebook->window->Pages();
  std::vector<double> times;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < pages.Count(); ++i) {
      const std::string& text = pages.Items(i).Text;
      benchmark::DoNotOptimize(memmem(text.data(), text.size(), kPattern, sizeof kPattern - 1));
    }
    times.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Closes each message box once it has painted, as a user's glance at it would.
class BoxCloser : public QObject {
 public:
  int Closed() const { return closed_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    auto* box = qobject_cast<QMessageBox*>(static_cast<QWidget*>(watched)->window());
    if (box == nullptr) return false;
    if (event->type() == QEvent::Show && watched == box) {
      painted_ = false;
    } else if (event->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      ++closed_;
      QMetaObject::invokeMethod(
          box, [box] { box->done(QMessageBox::Ok); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  bool painted_ = true;
  int closed_ = 0;
};

void BM_FindNoHitAsSeen(benchmark::State& state) {
  TfrmMain& window = *g_notebook->window;
  test::Control<TFindDialog>(window, "FindDialog")->MatchCaseBox->setChecked(false);
  window.mnuFindClick();
  QCoreApplication::processEvents();
  BoxCloser closer;
  qApp->installEventFilter(&closer);
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    test::Control<TFindDialog>(window, "FindDialog")->FindNextButton->click();
    QCoreApplication::processEvents();
  }
  const auto seen = std::chrono::steady_clock::now() - started;
  qApp->removeEventFilter(&closer);
  test::Control<TFindDialog>(window, "FindDialog")->hide();
  if (closer.Closed() != state.iterations()) state.SkipWithError("a box missing");
  state.SetBytesProcessed(state.iterations() * g_notebook->bytes);
  // The goal is a ratio: the step as seen against grep on the same bytes, run right after.
  const double perStep =
      std::chrono::duration<double>(seen).count() / static_cast<double>(state.iterations());
  state.counters["x_grep"] = perStep / GrepSeconds();
  state.counters["x_memmem"] = perStep / MemmemSeconds();
}
// The first box of the run also pays for its style, icon and fonts: what a user waits once.
BENCHMARK(BM_FindNoHitAsSeen)
    ->Name("BM_FirstFindNoHitAsSeen")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FindNoHitAsSeen)->Unit(benchmark::kMillisecond)->UseRealTime();

void FindStep(benchmark::State& state, bool matchCase) {
  TfrmMain& window = *g_notebook->window;
  test::Control<TFindDialog>(window, "FindDialog")->MatchCaseBox->setChecked(matchCase);
  bench::AnsweringPrompts prompts(IdOk);
  SetPrompts(&prompts);
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) window.FindDialogFind();
  const auto took = std::chrono::steady_clock::now() - started;
  SetPrompts(nullptr);
  state.counters["x_memmem"] = std::chrono::duration<double>(took).count() /
                               static_cast<double>(state.iterations()) / MemmemSeconds();
  if (prompts.Messages() != state.iterations()) state.SkipWithError("a hit where none should be");
  state.SetBytesProcessed(state.iterations() * g_notebook->bytes);
}

void BM_MemmemAllPages(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(MemmemSeconds());
  state.SetBytesProcessed(state.iterations() * 5 * g_notebook->bytes);
}
BENCHMARK(BM_MemmemAllPages)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindStepNoHit(benchmark::State& state) { FindStep(state, false); }
BENCHMARK(BM_FindStepNoHit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindStepNoHitMatchCase(benchmark::State& state) { FindStep(state, true); }
BENCHMARK(BM_FindStepNoHitMatchCase)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpperCaseAllPages(benchmark::State& state) {
  const CardList& pages = g_notebook->window->Pages();
  std::string buffer;
  for (auto _ : state) {
    for (int i = 0; i < pages.Count(); ++i) UpperCaseSingleByte(pages.Items(i).Text, buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * g_notebook->bytes);
}
BENCHMARK(BM_UpperCaseAllPages)->Unit(benchmark::kMillisecond)->UseRealTime();

// grep -c -F needle <file> of the same bytes.
void BM_GrepCountFixed(benchmark::State& state) {
  for (auto _ : state) {
    if (!RunGrep()) state.SkipWithError("grep failed");
  }
  state.SetBytesProcessed(state.iterations() * g_notebook->bytes);
}
BENCHMARK(BM_GrepCountFixed)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qel

int main(int argc, char** argv) {
  return qel::bench::RunOnPrivateDisplay(
      argc, argv, [](int& appArgc, char** appArgv, const qel::bench::TempDir& dir) {
        qel::SearchedNotebook notebook;
        qel::BuildNotebook(notebook, dir);
        qel::g_notebook = &notebook;
        const int result = qel::bench::RunBenchmarks(appArgc, appArgv);
        qel::g_notebook = nullptr;
        return result;
      });
}
