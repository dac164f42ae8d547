// 元に戻す of a すべて置換 that changed every page of a notebook of 10 MB (100 pages of 100 KB of
// mixed Japanese and ASCII text, hits all over them), through the main window's command, which
// shows the page changed (offscreen, not painted): next to the limit, copying the bytes of every
// page once, which any undo of a change of every page has to do; x_copy is the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "main/frm_main.h"
#include "notebook/notebook.h"
#include "search/replace_all.h"

namespace qel {
namespace {

constexpr int kPages = 100;
constexpr std::size_t kPageSize = 100000;

std::vector<std::string> UndoWords() {
  std::vector<std::string> words = bench::MixedWords();
  words.push_back("apple ");
  return words;
}

std::unique_ptr<TfrmMain> ReplacedNotebook(std::size_t& bytes) {
  std::mt19937 random(3);
  const std::vector<std::string> words = UndoWords();
  auto window = std::make_unique<TfrmMain>();
  Notebook& notebook = window->NotebookShown();
  for (int i = 0; i < kPages; ++i) {
    if (i > 0) notebook.InsertPage(i);
    notebook.SetText(i, bench::RandomPage(random, kPageSize, words));
  }
  window->ShowPage(0, false);
  bytes = 0;
  const Notebook::Step step(notebook);
  for (int i = 0; i < kPages; ++i) {
    std::string text = notebook.Page(i).Text;
    ReplaceAll(text, 0, "apple", "pear", true);
    bytes += text.size();
    notebook.SetText(i, std::move(text));
  }
  return window;
}

// Seconds since start.
double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The limit: the fastest of a few copies of every page's bytes.
double CopySeconds(const Notebook& notebook) {
  std::vector<std::string> copies(static_cast<std::size_t>(notebook.Count()));
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < notebook.Count(); ++i) {
      const std::string& text = notebook.Page(i).Text;
      std::string& copy = copies[static_cast<std::size_t>(i)];
      copy.resize(text.size());
      std::memcpy(copy.data(), text.data(), text.size());
    }
    benchmark::DoNotOptimize(copies.data());
    best = std::min(best, Since(start));
  }
  return best;
}

void BM_UndoReplaceAll(benchmark::State& state) {
  std::size_t bytes = 0;
  auto window = ReplacedNotebook(bytes);
  const double copy = CopySeconds(window->NotebookShown());
  double undone = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    window->mnuUndoClick();
    undone += Since(start);
    state.PauseTiming();
    window->mnuRedoClick();
    state.ResumeTiming();
  }
  state.counters["x_copy"] = undone / static_cast<double>(state.iterations()) / copy;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_UndoReplaceAll)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qel

int main(int argc, char** argv) { return qel::bench::RunOffscreen(argc, argv); }
