// Merging two 100 MB notebooks (20,000 pages of about 5 KB) that each changed 100 pages since
// the version they share: 40 pages changed on both sides in lines apart, which the line merge
// joins, and 5 in the same line, which keep both versions. Beside it, in the same run, a raw
// read() of the three files: the floor of any merge that reads them. The merge is timed on pages
// in memory; the whole command (three loads, the merge, the save) is timed too.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "merge/notebook_merge.h"
#include "model/card_list.h"
#include "model/file_ops.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

constexpr int kPages = 20000;
constexpr std::size_t kPageSize = 5000;
constexpr int kChangedPerSide = 100;
constexpr int kChangedOnBoth = 40;
constexpr int kOverlapping = 5;

class NoSyncOps : public FileOps {
 public:
  int Fsync(int) override { return 0; }
};

struct Files {
  std::string base, ours, theirs;
};

const bench::TempDir* g_dir = nullptr;
Files g_files;

// Changes one line of a page: the first line on our side, the last on theirs; the same line on
// both for the overlapping pages.
void ChangeLine(std::string& text, bool first, const std::string& mark) {
  const std::size_t end = text.find("\r\n");
  if (first) {
    text.replace(0, end, mark);
  } else {
    const std::size_t last = text.rfind("\r\n", text.size() - 3);
    text.replace(last + 2, text.size() - 2 - (last + 2), mark);
  }
}

void Save(std::vector<CardData> pages, const std::string& path) {
  CardList list;
  list.ReplacePages(std::move(pages));
  NoSyncOps ops;
  if (list.SaveToFile(path, ops) != 0) std::abort();
}

Files Generate() {
  std::mt19937 random(20);
  const std::vector<std::string> words = bench::MixedWords();
  std::vector<CardData> base(kPages);
  for (int i = 0; i < kPages; ++i) {
    base[i].ID = i + 1;
    base[i].Title = QEL_SJIS("ページ") + std::to_string(i);
    base[i].Text = bench::RandomPage(random, kPageSize, words);
  }
  std::vector<CardData> ours = base;
  std::vector<CardData> theirs = base;
  const int stride = kPages / (2 * kChangedPerSide);
  for (int n = 0; n < kChangedPerSide; ++n) {
    const std::size_t our = static_cast<std::size_t>(n * 2 * stride);
    const std::size_t their = n < kChangedOnBoth ? our : our + static_cast<std::size_t>(stride);
    const bool sameLine = n < kOverlapping;
    ChangeLine(ours[our].Text, true, "ours " + std::to_string(n));
    ChangeLine(theirs[their].Text, sameLine, "theirs " + std::to_string(n));
  }
  Files files{g_dir->File("base.qel"), g_dir->File("ours.qel"), g_dir->File("theirs.qel")};
  Save(std::move(base), files.base);
  Save(std::move(ours), files.ours);
  Save(std::move(theirs), files.theirs);
  return files;
}

std::size_t RawRead(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) std::abort();
  std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(st.st_size) + 1]);
  const int fd = ::open(path.c_str(), O_RDONLY);
  std::size_t done = 0;
  for (ssize_t got; (got = ::read(fd, buffer.get() + done, 1 << 20)) > 0;) done += got;
  ::close(fd);
  benchmark::DoNotOptimize(buffer.get());
  return done;
}

void BM_RawReadOfTheThreeFiles(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = RawRead(g_files.base) + RawRead(g_files.ours) + RawRead(g_files.theirs);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Load(CardList& list, const std::string& path) {
  if (list.LoadFromFile(path) != 0) std::abort();
}

void BM_MergeInMemory(benchmark::State& state) {
  CardList base, ours, theirs;
  Load(base, g_files.base);
  Load(ours, g_files.ours);
  Load(theirs, g_files.theirs);
  const auto basePages = PagesOf(base);
  const auto ourPages = PagesOf(ours);
  const auto theirPages = PagesOf(theirs);
  int conflicts = 0;
  double merging = 0;
  double reading = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    NotebookMerge merge =
        MergeNotebooks(MergeBase::OfPages(basePages), ourPages, theirPages, {g_files.ours, false});
    const double merged = Seconds(start);
    merging += merged;
    conflicts = static_cast<int>(merge.notes.size());
    benchmark::DoNotOptimize(merge.pages.data());
    // The reference in turns with the merge, so that the shared machine's load falls on both.
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(RawRead(g_files.base) + RawRead(g_files.ours) +
                             RawRead(g_files.theirs));
    reading += Seconds(start);
    state.SetIterationTime(merged);
  }
  state.counters["conflicts"] = conflicts;
  state.counters["merge_ms"] = merging * 1e3 / static_cast<double>(state.iterations());
  state.counters["raw_read_ms"] = reading * 1e3 / static_cast<double>(state.iterations());
  state.counters["x_raw_read"] = merging > 0 ? reading / merging : 0;
}

// What `qeltool merge` does: three loads, the merge, the save (without its fsync).
void BM_LoadMergeSave(benchmark::State& state) {
  const std::string out = g_dir->File("merged.qel");
  for (auto _ : state) {
    CardList base, ours, theirs;
    Load(base, g_files.base);
    Load(ours, g_files.ours);
    Load(theirs, g_files.theirs);
    const auto basePages = PagesOf(base);
    NotebookMerge merge = MergeNotebooks(MergeBase::OfPages(basePages), PagesOf(ours),
                                         PagesOf(theirs), {g_files.ours, false});
    Save(std::move(merge.pages), out);
  }
}

}  // namespace
}  // namespace qel

int main(int argc, char** argv) {
  const qel::bench::TempDir dir;
  qel::g_dir = &dir;
  qel::g_files = qel::Generate();
  benchmark::RegisterBenchmark("RawReadOfTheThreeFiles", qel::BM_RawReadOfTheThreeFiles)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("MergeInMemory", qel::BM_MergeInMemory)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime();
  benchmark::RegisterBenchmark("LoadMergeSave_NoFsync", qel::BM_LoadMergeSave)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  return qel::bench::RunBenchmarks(argc, argv);
}
