// The main window's speed on xcb in a private display, painted as a user sees it: a page switch
// between 1 MB pages (back to one shown lately, to one that was not, and to one built ahead
// while the one before it was shown), leaving an unedited
// page, the byte-offset selection queries on a 1 MB page. The window ready to use is timed by the
// start-up benchmark, as a fresh process: here every window after the first would reuse the
// fonts and the style that the first one loaded.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QThread>
#include <QWindow>
#include <memory>
#include <string>

#include "bench_support.h"
#include "main/frm_main.h"
#include "model/card_list.h"
#include "notebook/notebook.h"
#include "platform/byte_memo.h"
#include "support/control.h"
#include "support/main_window_state.h"
#include "text/codec.h"

namespace qel {
namespace {

// About 1 MB of Japanese text with ASCII mixed in, in CR LF lines.
std::string JapanesePage(char variant) {
  return bench::Repeated(
      ToCp932("日本語のページ本文です。リンク <B.QEL*3> とカタカナ、ｶﾀｶﾅ、ABC 123 を含む行 ") +
          variant + "\r\n",
      1 << 20, bench::Fill::AtMost);
}

std::unique_ptr<TfrmMain> WindowWithBigPages(int count = 2) {
  auto window = std::make_unique<TfrmMain>();
  window->show();
  Notebook& notebook = window->NotebookShown();
  notebook.New();
  for (int i = 0; i < count; ++i) {
    if (i > 0) notebook.InsertPage(i);
    notebook.SetText(i, JapanesePage(static_cast<char>('a' + i % 26)));
  }
  test::State(*window).CurrentIndex() = 0;
  window->ShowPage(0, false);
  // Paints reach the screen only once the window manager has mapped the window.
  for (int i = 0; i < 500 && !window->windowHandle()->isExposed(); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  if (!window->windowHandle()->isExposed()) std::abort();
  QCoreApplication::processEvents();
  return window;
}

// Round and round over pages: two are always among the last few shown, so going back to one
// swaps its document in; twelve never are, so every switch builds the page anew.
void ShowPages(benchmark::State& state, int count) {
  auto window = WindowWithBigPages(count);
  int index = 0;
  for (auto _ : state) {
    index = (index + 1) % count;
    window->ShowPage(index, true);
    // The switch is done once the text area has laid out and painted the new page.
    QCoreApplication::processEvents();
  }
  state.SetBytesProcessed(state.iterations() * (1 << 20));
}

void BM_ShowPage1MB(benchmark::State& state) { ShowPages(state, 2); }
BENCHMARK(BM_ShowPage1MB)->Unit(benchmark::kMillisecond);

void BM_ShowPage1MBNotShownLately(benchmark::State& state) { ShowPages(state, 12); }
BENCHMARK(BM_ShowPage1MBNotShownLately)->Unit(benchmark::kMillisecond);

// Forward through pages never shown, each built ahead while the one before it was shown.
void BM_ShowPage1MBBuiltAhead(benchmark::State& state) {
  constexpr int kPages = 40;
  auto window = WindowWithBigPages(kPages);
  ByteMemo* memo = test::Control<ByteMemo>(*window, "MainMemo");
  int index = 0;
  for (auto _ : state) {
    state.PauseTiming();
    index = (index + 1) % kPages;
    const int32_t id = window->NotebookShown().Page(index).ID;
    for (int i = 0; i < 2000 && !memo->Prepared(id); ++i) {
      QThread::msleep(5);
      QCoreApplication::processEvents();
    }
    // The idle-time layout of its first screen.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    if (!memo->Prepared(id)) state.SkipWithError("not built ahead");
    state.ResumeTiming();
    window->ShowPage(index, true);
    QCoreApplication::processEvents();
  }
  state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_ShowPage1MBBuiltAhead)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_StorePageUnedited1MB(benchmark::State& state) {
  auto window = WindowWithBigPages();
  for (auto _ : state) window->StorePage();
}
BENCHMARK(BM_StorePageUnedited1MB)->Unit(benchmark::kMicrosecond);

void BM_SelectionQueries1MB(benchmark::State& state) {
  auto window = WindowWithBigPages();
  ByteMemo* memo = test::Control<ByteMemo>(*window, "MainMemo");
  const int end = static_cast<int>(memo->Text().size());
  for (auto _ : state) {
    memo->SetSelection(end - 1000, 200);
    benchmark::DoNotOptimize(memo->SelStart());
    benchmark::DoNotOptimize(memo->SelLength());
    benchmark::DoNotOptimize(memo->SelText());
  }
}
BENCHMARK(BM_SelectionQueries1MB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qel

int main(int argc, char** argv) { return qel::bench::RunOnPrivateDisplay(argc, argv); }
