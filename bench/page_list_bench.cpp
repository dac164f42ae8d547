// Page add and delete through the main window's commands in a notebook of 100,000 pages, at
// its middle: the page list's insert and remove, the page ID allocation and the page display.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_support.h"
#include "main/frm_main.h"
#include "model/card_list.h"
#include "platform/prompts.h"
#include "support/control.h"
#include "support/main_window_state.h"

namespace qel {
namespace {

constexpr int kPages = 100000;

std::unique_ptr<TfrmMain> WindowWithPages() {
  auto window = std::make_unique<TfrmMain>();
  Notebook& pages = test::State(*window).Notebook();
  for (int i = 1; i < kPages; ++i) {
    pages.InsertPage(i);
    pages.SetText(i, "page " + std::to_string(i) + "\r\n");
  }
  window->ShowPage(kPages / 2, false);
  return window;
}

void BM_PageAdd(benchmark::State& state) {
  bench::AnsweringPrompts prompts(IdYes);
  SetPrompts(&prompts);
  auto window = WindowWithPages();
  for (auto _ : state) {
    window->mnuPageAddClick();
    state.PauseTiming();
    window->mnuPageDelClick();
    window->ShowPage(kPages / 2, false);
    state.ResumeTiming();
  }
  SetPrompts(nullptr);
}
BENCHMARK(BM_PageAdd)->Unit(benchmark::kMicrosecond);

void BM_PageDelete(benchmark::State& state) {
  bench::AnsweringPrompts prompts(IdYes);
  SetPrompts(&prompts);
  auto window = WindowWithPages();
  for (auto _ : state) {
    window->mnuPageDelClick();
    state.PauseTiming();
    test::State(*window).Notebook().InsertPage(kPages / 2);
    window->ShowPage(kPages / 2, false);
    state.ResumeTiming();
  }
  SetPrompts(nullptr);
}
BENCHMARK(BM_PageDelete)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qel

int main(int argc, char** argv) { return qel::bench::RunOffscreen(argc, argv); }
