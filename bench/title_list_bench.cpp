// The title list window on a large notebook: opening it (filled, sorted and shown) and moving
// a row up and down.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <memory>
#include <random>
#include <string>

#include "bench_support.h"
#include "main/frm_main.h"
#include "model/card_list.h"
#include "support/control.h"
#include "support/main_window_state.h"
#include "text/sjis_literal.h"
#include "titlelist/frm_list.h"

namespace {

using qel::TfrmMain;

std::unique_ptr<TfrmMain> MainWithPages(int count) {
  auto main = std::make_unique<TfrmMain>();
  qel::test::State(*main).CardList().Clear();
  std::mt19937 random(7);
  std::uniform_int_distribution<int> number(0, count);
  const std::string& stem = QEL_SJIS("ページの題名 ");
  for (int i = 0; i < count; ++i) {
    qel::CardData& page =
        qel::test::State(*main).CardList().Items(qel::test::State(*main).CardList().InsertCard(i));
    page.Title = (i % 3 ? stem : std::string("Page ")) + std::to_string(number(random));
  }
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

void BM_OpenTitleSearch(benchmark::State& state) {
  const auto main = MainWithPages(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CloseListWhenShown();
    main->ButTitleClick();
  }
  qel::test::State(*main).NotebookModified() = false;
}
BENCHMARK(BM_OpenTitleSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OpenPageEditing(benchmark::State& state) {
  const auto main = MainWithPages(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CloseListWhenShown();
    main->mnuPageEditClick();
  }
  qel::test::State(*main).NotebookModified() = false;
}
BENCHMARK(BM_OpenPageEditing)->Arg(100000)->Unit(benchmark::kMillisecond);

// One iteration is a Down and an Up of a row in the middle of the list, drawn each time.
void BM_DownThenUp(benchmark::State& state) {
  const auto main = MainWithPages(100000);
  qel::TfrmList list(*main);
  list.Sorted = false;
  std::vector<std::string> titles;
  std::vector<std::string> links;
  for (int i = 0; i < qel::test::State(*main).CardList().Count(); ++i) {
    titles.push_back(qel::test::State(*main).CardList().Items(i).Title);
    links.push_back(titles.back());
  }
  list.AddRows(titles, std::move(links));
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
  qel::test::State(*main).NotebookModified() = false;
}
BENCHMARK(BM_DownThenUp)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qel::bench::RunOffscreen(argc, argv); }
