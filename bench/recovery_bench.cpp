// The recovery journal's cost while typing, offscreen: the time the GUI thread spends per journal
// (taking the unsaved state and handing it to the writer thread), and the time from a keystroke
// until its journal is synced on disk, for a 5 KB and a 1 MB page in a notebook of 100 MB.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <memory>
#include <string>

#include "bench_support.h"
#include "main/frm_main.h"
#include "model/card_list.h"
#include "notebook/recovery_keeper.h"
#include "platform/byte_memo.h"
#include "support/control.h"
#include "support/main_window_state.h"
#include "text/codec.h"

namespace qel {
namespace {

constexpr size_t kNotebookPages = 100;
constexpr size_t kPageSize = 1 << 20;

// A notebook of 100 MB on disk, opened; its first page has pageSize bytes.
std::unique_ptr<TfrmMain> BigNotebook(const bench::TempDir& dir, size_t pageSize) {
  const std::string line = ToCp932("日本語のページ本文です。ABC 123 を含む行\r\n");
  const std::string first = bench::Repeated(line, pageSize, bench::Fill::AtMost);
  const std::string other = bench::Repeated(line, kPageSize, bench::Fill::AtMost);
  std::string bytes = "QEL@010\r\n";
  for (size_t i = 0; i < kNotebookPages; ++i) {
    const std::string& text = i == 0 ? first : other;
    bytes += "$Title@" + std::to_string(i + 1) + "@p@" + std::to_string(text.size()) + "\r\n";
    bytes += text;
  }
  const std::string name = dir.File("big-" + std::to_string(pageSize) + ".qel");
  test::WriteFile(name, bytes);
  auto window = std::make_unique<TfrmMain>();
  window->show();
  window->OpenFile(name);
  window->ShowPage(0, false);
  QCoreApplication::processEvents();
  return window;
}

// Per journal, on the GUI thread: one key typed, then the journal taken and handed over.
void BM_GuiThreadPerJournal(benchmark::State& state, const bench::TempDir* dir) {
  auto window = BigNotebook(*dir, static_cast<size_t>(state.range(0)));
  RecoveryKeeper& keeper = *window->findChild<RecoveryKeeper*>();
  for (auto _ : state) {
    state.PauseTiming();
    keeper.Writer().Flush();
    test::Control<ByteMemo>(*window, "MainMemo")->ReplaceSelection("x");
    state.ResumeTiming();
    keeper.Keep();
  }
  keeper.Writer().Flush();
}

// From a keystroke until its journal is synced on disk, without the timer's wait (at most a
// second, the interval of the journal's timer, comes on top).
void BM_KeystrokeToSyncedJournal(benchmark::State& state, const bench::TempDir* dir) {
  auto window = BigNotebook(*dir, static_cast<size_t>(state.range(0)));
  RecoveryKeeper& keeper = *window->findChild<RecoveryKeeper*>();
  for (auto _ : state) {
    test::Control<ByteMemo>(*window, "MainMemo")->ReplaceSelection("x");
    keeper.Keep();
    keeper.Writer().Flush();
  }
}

// The same through the journal's own timer, as the user types.
void BM_KeystrokeToJournalThroughTheTimer(benchmark::State& state, const bench::TempDir* dir) {
  auto window = BigNotebook(*dir, static_cast<size_t>(state.range(0)));
  RecoveryKeeper& keeper = *window->findChild<RecoveryKeeper*>();
  for (auto _ : state) {
    const uint64_t before = keeper.Writer().Written();
    const auto start = std::chrono::steady_clock::now();
    test::Control<ByteMemo>(*window, "MainMemo")->ReplaceSelection("x");
    // The timer's event wakes the loop; the writer thread's progress is looked at after each.
    while (keeper.Writer().Written() == before &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    keeper.Writer().Flush();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

}  // namespace
}  // namespace qel

int main(int argc, char** argv) {
  return qel::bench::RunOffscreen(
      argc, argv, [](int& appArgc, char** appArgv, const qel::bench::TempDir& dir) {
        using Body = void (*)(benchmark::State&, const qel::bench::TempDir*);
        const std::pair<const char*, Body> direct[] = {
            {"BM_GuiThreadPerJournal", qel::BM_GuiThreadPerJournal},
            {"BM_KeystrokeToSyncedJournal", qel::BM_KeystrokeToSyncedJournal}};
        for (const auto& [name, body] : direct) {
          benchmark::RegisterBenchmark(name, body, &dir)
              ->Arg(5 << 10)
              ->Arg(1 << 20)
              ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark("BM_KeystrokeToJournalThroughTheTimer",
                                     qel::BM_KeystrokeToJournalThroughTheTimer, &dir)
            ->Arg(5 << 10)
            ->Arg(1 << 20)
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
        return qel::bench::RunBenchmarks(appArgc, appArgv);
      });
}
