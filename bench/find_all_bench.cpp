// Find all over a notebook of 100 MB (20,000 pages of about 5 KB of mixed Japanese and ASCII
// text, half-width katakana among it): the complete list of a word on 1,000 pages, and words in
// no page with and without folding, next to grep -c -F of the same bytes in a file, run as a child
// process in the same run; then the window itself: its complete list, and the longest wait of its
// event loop while it searches.
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "main/frm_main.h"
#include "model/card_list.h"
#include "search/find_all.h"
#include "search/find_all_window.h"
#include "support/control.h"
#include "support/main_window_state.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

constexpr int kPages = 20000;
constexpr size_t kPageSize = 5000;
constexpr int kHitPages = 1000;

const std::string& Word() { return QEL_SJIS("キーワード"); }

struct SearchedNotebook {
  std::unique_ptr<TfrmMain> window;
  std::string textFile;  // every page text, one after the other
  size_t bytes = 0;
};

SearchedNotebook* g_notebook = nullptr;

void BuildNotebook(SearchedNotebook& n, const bench::TempDir& dir) {
  std::mt19937 random(1);
  std::vector<std::string> words = bench::MixedWords();
  words.insert(words.end(), {QEL_SJIS("ﾃｷｽﾄ "), QEL_SJIS("ｶﾞｲﾄﾞ"), QEL_SJIS("ひらがな"),
                             QEL_SJIS("ＡＢＣ１２３"), "mixed Case text "});
  n.window = std::make_unique<TfrmMain>();
  Notebook& pages = test::State(*n.window).Notebook();
  pages.New();
  n.textFile = dir.File("pages.txt");
  std::ofstream out(n.textFile, std::ios::binary);
  for (int i = 0; i < kPages; ++i) {
    if (i > 0) pages.InsertPage(i);
    std::string text = bench::RandomPage(random, kPageSize / 2, words);
    // Every twentieth page holds the word once, halfway.
    if (i % (kPages / kHitPages) == 0) text += Word();
    text += bench::RandomPage(random, kPageSize / 2, words);
    out << text;
    n.bytes += text.size();
    pages.SetText(i, std::move(text));
    pages.SetTitle(i, "Page " + std::to_string(i));
  }
  test::State(*n.window).CurrentIndex() = 0;
  n.window->ShowPage(0, false);
  n.window->mnuFindAllClick();
}

void FindAll(benchmark::State& state, const std::string& pattern, FoldOptions fold,
             size_t expected) {
  size_t hits = 0;
  for (auto _ : state) {
    FindAllSearch search(g_notebook->window->Pages(), {}, pattern, {fold, false});
    search.RunAll();
    hits = search.HitCount();
  }
  if (hits != expected) state.SkipWithError("unexpected hit count");
  state.counters["hits"] = static_cast<double>(hits);
  state.SetBytesProcessed(state.iterations() * g_notebook->bytes);
}

constexpr FoldOptions kExact{.matchCase = true};
constexpr FoldOptions kCase{};
constexpr FoldOptions kWidth{.ignoreWidth = true};
constexpr FoldOptions kJapanese{.ignoreWidth = true, .ignoreKana = true};

void BM_FindAllThousandHits(benchmark::State& state) { FindAll(state, Word(), kWidth, kHitPages); }
BENCHMARK(BM_FindAllThousandHits)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindAllThousandHitsJapanese(benchmark::State& state) {
  FindAll(state, Word(), kJapanese, kHitPages);
}
BENCHMARK(BM_FindAllThousandHitsJapanese)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindAllNoHitExact(benchmark::State& state) { FindAll(state, "needle", kExact, 0); }
BENCHMARK(BM_FindAllNoHitExact)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindAllNoHitCase(benchmark::State& state) { FindAll(state, "needle", kCase, 0); }
BENCHMARK(BM_FindAllNoHitCase)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindAllNoHitJapanese(benchmark::State& state) { FindAll(state, "needle", kJapanese, 0); }
BENCHMARK(BM_FindAllNoHitJapanese)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindAllNoHitJapaneseWord(benchmark::State& state) {
  FindAll(state, QEL_SJIS("ノート"), kJapanese, 0);
}
BENCHMARK(BM_FindAllNoHitJapaneseWord)->Unit(benchmark::kMillisecond)->UseRealTime();

TFindAllWindow& FindAllWindow(const std::string& pattern, bool ignoreKana) {
  TFindAllWindow& window = *test::Control<TFindAllWindow>(*g_notebook->window, "FindAllWindow");
  window.TitlesBox->setChecked(false);
  window.IgnoreKanaBox->setChecked(ignoreKana);
  window.SetFindText(pattern);
  return window;
}

// From the start of the search to the last row in the list, the event loop running in between.
void BM_FindAllWindowThousandHits(benchmark::State& state) {
  TFindAllWindow& window = FindAllWindow(Word(), false);
  for (auto _ : state) {
    window.Refresh();
    while (window.Searching()) QCoreApplication::processEvents();
  }
  if (window.HitView->model()->rowCount() != kHitPages) state.SkipWithError("rows missing");
  state.counters["rows"] = window.HitView->model()->rowCount();
  state.SetBytesProcessed(state.iterations() * g_notebook->bytes);
}
BENCHMARK(BM_FindAllWindowThousandHits)->Unit(benchmark::kMillisecond)->UseRealTime();

// The longest time between two turns of the event loop, a timer asking every millisecond, while
// the window searches the whole notebook with the Japanese folding: for a word in no page, and
// for one on every page many times, whose first 10,000 hits fill the list.
void EventLoopStall(benchmark::State& state, const std::string& pattern) {
  TFindAllWindow& window = FindAllWindow(pattern, true);
  double worst = 0;
  for (auto _ : state) {
    QEventLoop loop;
    QObject::connect(&window, &TFindAllWindow::SearchFinished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 stall = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      stall = std::max(stall, now - last);
      last = now;
    });
    clock.start();
    tick.start();
    QTimer::singleShot(0, &window, [&] { window.Refresh(); });
    loop.exec();
    const qint64 now = clock.nsecsElapsed();
    stall = std::max(stall, now - last);
    worst = std::max(worst, static_cast<double>(stall) / 1e6);
  }
  state.counters["max_stall_ms"] = worst;
  state.SetBytesProcessed(state.iterations() * g_notebook->bytes);
}
void BM_FindAllWindowEventLoopStall(benchmark::State& state) {
  EventLoopStall(state, QEL_SJIS("ノート"));
}
BENCHMARK(BM_FindAllWindowEventLoopStall)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindAllWindowEventLoopStallFullList(benchmark::State& state) {
  EventLoopStall(state, QEL_SJIS("日本語"));
}
BENCHMARK(BM_FindAllWindowEventLoopStallFullList)->Unit(benchmark::kMillisecond)->UseRealTime();

// grep -c -F <pattern> <file>, its output thrown away (status 1: no line matched, as intended).
void GrepCount(benchmark::State& state, const std::string& pattern, bool cLocale) {
  const auto locale = cLocale ? bench::Locale::C : bench::Locale::Inherited;
  for (auto _ : state) {
    if (!bench::RunCommand({"grep", "-c", "-F", pattern, g_notebook->textFile}, 1, locale)) {
      state.SkipWithError("grep failed");
    }
  }
  state.SetBytesProcessed(state.iterations() * g_notebook->bytes);
}

void BM_GrepCountFixed(benchmark::State& state) { GrepCount(state, "needle", false); }
BENCHMARK(BM_GrepCountFixed)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GrepCountFixedCLocale(benchmark::State& state) { GrepCount(state, "needle", true); }
BENCHMARK(BM_GrepCountFixedCLocale)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GrepCountFixedJapaneseWord(benchmark::State& state) {
  GrepCount(state, QEL_SJIS("ノート"), false);
}
BENCHMARK(BM_GrepCountFixedJapaneseWord)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GrepCountFixedJapaneseWordCLocale(benchmark::State& state) {
  GrepCount(state, QEL_SJIS("ノート"), true);
}
BENCHMARK(BM_GrepCountFixedJapaneseWordCLocale)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qel

int main(int argc, char** argv) {
  return qel::bench::RunOffscreen(argc, argv,
                                  [](int& appArgc, char** appArgv, const qel::bench::TempDir& dir) {
                                    qel::SearchedNotebook notebook;
                                    qel::BuildNotebook(notebook, dir);
                                    qel::g_notebook = &notebook;
                                    const int result = qel::bench::RunBenchmarks(appArgc, appArgv);
                                    qel::g_notebook = nullptr;
                                    return result;
                                  });
}
