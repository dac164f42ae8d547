// The title list window on a large notebook, on xcb in a private display: opening it (filled,
// sorted and shown) and moving a row up and down.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "main/frm_main.h"
#include "model/card_list.h"
#include "support/control.h"
#include "support/main_window_state.h"
#include "text/sjis_literal.h"
#include "titlelist/frm_list.h"
#include "titlelist/title_list_view.h"

namespace {

using qel::TfrmMain;

// The pages are read from a notebook file: inserting a million pages one by one would spend
// minutes finding free IDs.
std::unique_ptr<TfrmMain> MainWithPages(int count) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> number(0, count);
  const std::string& stem = QEL_SJIS("ページの題名 ");
  std::string file = "QEL@010\r\n";
  for (int i = 0; i < count; ++i) {
    const std::string title =
        (i % 3 ? stem : std::string("Page ")) + std::to_string(number(random));
    file += "$Title@" + std::to_string(i + 1) + "@" + title + "@2\r\n\r\n";
  }
  const qel::bench::TempDir dir;
  const std::string path = dir.File("titles.qel");
  qel::test::WriteFile(path, file);
  auto main = std::make_unique<TfrmMain>();
  if (qel::test::State(*main).Notebook().Open(path) != 0) std::abort();
  qel::test::State(*main).CurrentIndex() = 0;
  main->ShowPage(0, false);
  main->show();
  QApplication::processEvents();
  return main;
}

void CloseListWhenShown() {
  QTimer::singleShot(0, [] {
    if (QWidget* list = QApplication::activeModalWidget()) list->close();
  });
}

// Rows sorted by the collation of the given locale; the time per page shows how the cost grows.
// Each opening but the BM_Reopen ones follows a change of one title, so the list sorts again.
void OpenTitleSearch(benchmark::State& state, const QLocale& locale, bool titleChanged = true) {
  const QLocale saved;
  QLocale::setDefault(locale);
  const auto main = MainWithPages(static_cast<int>(state.range(0)));
  qel::Notebook& notebook = qel::test::State(*main).Notebook();
  for (auto _ : state) {
    if (titleChanged) notebook.SetTitle(0, notebook.Page(0).Title + 'x');
    CloseListWhenShown();
    main->ButTitleClick();
  }
  qel::test::State(*main).Notebook().SetModified(false);
  QLocale::setDefault(saved);
  state.counters["per_page"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_OpenTitleSearch(benchmark::State& state) { OpenTitleSearch(state, QLocale::c()); }
BENCHMARK(BM_OpenTitleSearch)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_OpenTitleSearchJapanese(benchmark::State& state) {
  OpenTitleSearch(state, QLocale(QLocale::Japanese, QLocale::Japan));
}
BENCHMARK(BM_OpenTitleSearchJapanese)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ReopenTitleSearch(benchmark::State& state) {
  OpenTitleSearch(state, QLocale(QLocale::Japanese, QLocale::Japan), false);
}
BENCHMARK(BM_ReopenTitleSearch)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The limit for the sort: the same titles sorted byte-wise as strings.
void BM_ByteWiseSortOfTitles(benchmark::State& state) {
  const auto main = MainWithPages(static_cast<int>(state.range(0)));
  const qel::CardList& pages = qel::test::State(*main).CardList();
  for (auto _ : state) {
    std::vector<std::string> titles;
    titles.reserve(static_cast<std::size_t>(pages.Count()));
    for (int i = 0; i < pages.Count(); ++i) titles.push_back(pages.Items(i).Title);
    std::stable_sort(titles.begin(), titles.end());
    benchmark::DoNotOptimize(titles.data());
  }
}
BENCHMARK(BM_ByteWiseSortOfTitles)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_OpenPageEditing(benchmark::State& state) {
  const auto main = MainWithPages(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CloseListWhenShown();
    main->mnuPageEditClick();
  }
  qel::test::State(*main).Notebook().SetModified(false);
}
BENCHMARK(BM_OpenPageEditing)->Arg(100000)->Unit(benchmark::kMillisecond);

// One iteration is a Down and an Up of a row in the middle of the list, drawn each time.
void BM_DownThenUp(benchmark::State& state) {
  const auto main = MainWithPages(100000);
  qel::TfrmList list(*main);
  list.Sorted = false;
  auto titles = std::make_shared<qel::TextList>();
  std::vector<int32_t> ids;
  for (int i = 0; i < qel::test::State(*main).CardList().Count(); ++i) {
    titles->push_back(qel::test::State(*main).CardList().Items(i).Title);
    ids.push_back(qel::test::State(*main).CardList().Items(i).ID);
  }
  list.AddRows(titles, ids, "");
  list.show();
  list.TitleList->setCurrentRow(50000);
  QApplication::processEvents();
  for (auto _ : state) {
    list.BtnDownClick();
    QApplication::processEvents();
    list.BtnUpClick();
    QApplication::processEvents();
  }
  list.close();
  qel::test::State(*main).Notebook().SetModified(false);
}
BENCHMARK(BM_DownThenUp)->Unit(benchmark::kMicrosecond);

// A typed character that no title begins with: the list looks at every row once.
void BM_TypedCharacterWithoutMatch(benchmark::State& state) {
  const auto main = MainWithPages(static_cast<int>(state.range(0)));
  qel::TfrmList list(*main);
  list.Sorted = false;
  auto titles = std::make_shared<qel::TextList>();
  std::vector<int32_t> ids;
  for (int i = 0; i < qel::test::State(*main).CardList().Count(); ++i) {
    titles->push_back(qel::test::State(*main).CardList().Items(i).Title);
    ids.push_back(qel::test::State(*main).CardList().Items(i).ID);
  }
  list.AddRows(titles, ids, "");
  list.show();
  QApplication::processEvents();
  for (auto _ : state) list.TitleList->keyboardSearch(QStringLiteral("z"));
  list.close();
}
BENCHMARK(BM_TypedCharacterWithoutMatch)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return qel::bench::RunOnPrivateDisplay(argc, argv); }
