// The main window's speed on xcb in a private display, painted as a user sees it: a page switch
// between 1 MB pages until painted (back to one shown lately, to one that was not, and to one
// built ahead while the one before it was shown, beside the paint alone), leaving an unedited
// page, the byte-offset selection queries on a 1 MB page. The window ready to use is timed by the
// start-up benchmark, as a fresh process: here every window after the first would reuse the
// fonts and the style that the first one loaded.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QThread>
#include <QWindow>
#include <chrono>
#include <memory>
#include <optional>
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

// Times page switches on screen: from the command until the window's paint of the new page is
// done and handed to the display, as the user sees it. The event loop then goes on with the work
// queued behind the paint (pages to build ahead, documents to free): the time until it is idle
// again is counted beside it (settled_ms).
class PaintClock : public QObject {
 public:
  explicit PaintClock(QWidget* window) : window_(window) { window_->installEventFilter(this); }

  template <class Switch>
  void Time(benchmark::State& state, Switch&& run) {
    painted_.reset();
    const auto start = Clock::now();
    run();
    QCoreApplication::processEvents();
    const auto settled = Clock::now();
    if (!painted_) {
      state.SkipWithError("not painted");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(*painted_ - start).count());
    settled_ += std::chrono::duration<double, std::milli>(settled - start).count();
    ++switches_;
  }
  // The paint alone of the text area, its lines laid out: what every switch costs at the least.
  void TimeRepaint(QWidget* area) {
    painted_.reset();
    area->update();
    const auto start = Clock::now();
    QCoreApplication::processEvents();
    if (painted_) repaint_ += std::chrono::duration<double, std::milli>(*painted_ - start).count();
  }
  void Report(benchmark::State& state) const {
    if (switches_ == 0) return;
    state.counters["settled_ms"] = settled_ / switches_;
    if (repaint_ > 0) state.counters["repaint_ms"] = repaint_ / switches_;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || event->type() != QEvent::UpdateRequest || painted_) return false;
    // The window paints and flushes on this request: taken here to see when that is done.
    static_cast<QObject*>(window_)->event(event);
    painted_ = Clock::now();
    return true;
  }

 private:
  using Clock = std::chrono::steady_clock;
  QWidget* window_;
  std::optional<Clock::time_point> painted_;
  double settled_ = 0;
  double repaint_ = 0;
  int switches_ = 0;
};

// Round and round over pages: two are always among the last few shown, so going back to one
// swaps its document in; twelve never are, so every switch builds the page anew.
void ShowPages(benchmark::State& state, int count) {
  auto window = WindowWithBigPages(count);
  PaintClock clock(window.get());
  int index = 0;
  for (auto _ : state) {
    index = (index + 1) % count;
    clock.Time(state, [&] { window->ShowPage(index, true); });
  }
  clock.Report(state);
  state.SetBytesProcessed(state.iterations() * (1 << 20));
}

void BM_ShowPage1MB(benchmark::State& state) { ShowPages(state, 2); }
BENCHMARK(BM_ShowPage1MB)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ShowPage1MBNotShownLately(benchmark::State& state) { ShowPages(state, 12); }
BENCHMARK(BM_ShowPage1MBNotShownLately)->Unit(benchmark::kMillisecond)->UseManualTime();

// Forward through pages never shown, each built ahead while the one before it was shown; beside
// it, the paint alone of the page shown.
void BM_ShowPage1MBBuiltAhead(benchmark::State& state) {
  constexpr int kPages = 40;
  auto window = WindowWithBigPages(kPages);
  ByteMemo* memo = test::Control<ByteMemo>(*window, "MainMemo");
  PaintClock clock(window.get());
  int index = 0;
  for (auto _ : state) {
    index = (index + 1) % kPages;
    const int32_t id = window->NotebookShown().Page(index).ID;
    for (int i = 0; i < 2000 && !memo->Prepared(id); ++i) {
      QThread::msleep(5);
      QCoreApplication::processEvents();
    }
    // The idle-time layout of its first screen.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    if (!memo->Prepared(id)) state.SkipWithError("not built ahead");
    clock.TimeRepaint(memo->viewport());
    clock.Time(state, [&] { window->ShowPage(index, true); });
  }
  clock.Report(state);
  state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_ShowPage1MBBuiltAhead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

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
