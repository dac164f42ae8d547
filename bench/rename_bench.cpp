// Renaming a notebook in a folder of 100 notebooks of 1 MB each, every one of which links into
// it: the plan (each neighbour read and its links found), the renamed notebook written, the 99
// neighbours rewritten and written, the old file removed. Beside it the floor of any such
// command: a plain read of the 100 files, and the ratio of the two.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_support.h"
#include "model/card_list.h"
#include "notebook/link_rewrite.h"
#include "notebook/notebook_rename.h"
#include "text/codec.h"

namespace qel {
namespace {

constexpr int kNotebooks = 100;
constexpr int kPages = 10;
constexpr std::size_t kPageBytes = 100 * 1024;

std::string NotebookName(const bench::TempDir& dir, int n) {
  return dir.File("n" + std::to_string(1000 + n).substr(1) + ".qel");
}

// Each page: prose with a link into n000.qel, one into a third notebook and one of its own in
// every few kilobytes.
void WriteFolder(const bench::TempDir& dir) {
  const std::string prose = bench::Repeated(
      ToCp932("日本語の本文と ASCII text, 123 が混ざった行です。\r\n"), 4000, bench::Fill::AtMost);
  for (int n = 0; n < kNotebooks; ++n) {
    CardList pages;
    for (int page = 0; page < kPages; ++page) {
      pages.InsertCard(page);
      std::string& text = pages.Items(page).Text;
      while (text.size() < kPageBytes) {
        text += prose + "Target\t<N000.QEL*1>\r\n" + prose + "<N050.QEL*2> <*3>\r\n";
      }
    }
    pages.SaveToFile(NotebookName(dir, n));
  }
}

std::vector<std::string> Names(const bench::TempDir& dir, const std::string& renamed) {
  std::vector<std::string> names = {renamed};
  for (int n = 1; n < kNotebooks; ++n) names.push_back(NotebookName(dir, n));
  return names;
}

// The median of a few plain reads of every file, whole, into one buffer.
double RawReadSeconds(const std::vector<std::string>& names) {
  std::vector<char> buffer(4 << 20);
  std::vector<double> times;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& name : names) {
      const int fd = ::open(name.c_str(), O_RDONLY);
      while (::read(fd, buffer.data(), buffer.size()) > 0) {
      }
      ::close(fd);
    }
    times.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void BM_RenameIn100Notebooks(benchmark::State& state) {
  const bench::TempDir dir;
  WriteFolder(dir);
  std::string from = NotebookName(dir, 0);
  std::string to = dir.File("renamed.qel");
  std::size_t links = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    CardList pages;
    pages.LoadFromFile(from);
    RenamePlan plan = PlanRename(pages, from, to);
    links = plan.own.size();
    for (const auto& neighbour : plan.neighbours) links += neighbour.edits.size();
    const RenameOutcome outcome = CarryOutRename(plan, [&](std::string&) {
      RewriteLinks(pages, plan.own);
      return pages.SaveToFile(to) == 0;
    });
    if (!outcome.error.empty() || outcome.rewritten.size() != kNotebooks - 1) {
      state.SkipWithError("the rename did not rewrite every neighbour");
      break;
    }
    std::swap(from, to);
  }
  const double each =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(state.iterations());
  const double raw = RawReadSeconds(Names(dir, from));
  state.counters["links"] = static_cast<double>(links);
  state.counters["raw_read_ms"] = raw * 1000;
  state.counters["ratio"] = each / raw;
}
BENCHMARK(BM_RenameIn100Notebooks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace qel

int main(int argc, char** argv) { return qel::bench::RunBenchmarks(argc, argv); }
