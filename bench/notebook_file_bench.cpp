// Notebook load and save throughput next to raw read()/write() of the same bytes, and the peak
// memory of a load. Notebooks: 20,000 pages of about 5 KB (100 MB), and 20,000 and 200,000 pages
// of about 500 bytes to show how the cost grows with the number of pages.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "model/card_list.h"
#include "model/file_ops.h"
#include "text/sjis_literal.h"

namespace {

constexpr size_t kChunk = 1 << 20;

class NoSyncOps : public qel::FileOps {
 public:
  int Fsync(int) override { return 0; }
};

struct Notebook {
  std::string name;
  std::string path;
  std::string bytes;
};

const qel::bench::TempDir* g_dir = nullptr;
std::vector<Notebook> g_notebooks;

// Pages in shuffled order, so that the IDs in the file are not ascending.
Notebook Generate(const std::string& name, int pages, size_t pageSize) {
  std::mt19937 random(pages);
  const std::vector<std::string> words = qel::bench::MixedWords();
  qel::CardList list;
  list.InsertCard(0);
  for (int i = 1; i < pages; ++i) list.InsertCard(i);
  for (int i = 0; i < pages; ++i) {
    list.Items(i).Title = QEL_SJIS("ページ") + std::to_string(i);
    list.Items(i).Text = qel::bench::RandomPage(random, pageSize, words);
  }
  for (int i = pages - 1; i > 0; --i) list.Exchange(i, static_cast<int>(random() % (i + 1)));
  Notebook n{name, g_dir->File(name + ".qel"), ""};
  NoSyncOps ops;
  if (list.SaveToFile(n.path, ops) != 0) std::abort();
  std::ifstream in(n.path, std::ios::binary);
  n.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return n;
}

void RawRead(benchmark::State& state, const Notebook* n) {
  std::vector<char> buffer(n->bytes.size() + 1);
  for (auto _ : state) {
    const int fd = ::open(n->path.c_str(), O_RDONLY);
    size_t done = 0;
    for (ssize_t got; (got = ::read(fd, buffer.data() + done, kChunk)) > 0;) done += got;
    ::close(fd);
    if (done != n->bytes.size()) state.SkipWithError("short read");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * n->bytes.size());
}

// The same read into memory fresh from the system, as a load must use for the pages it keeps:
// the first touch of every page of it costs a fault.
void RawReadFresh(benchmark::State& state, const Notebook* n) {
  for (auto _ : state) {
    std::unique_ptr<char[]> buffer(new char[n->bytes.size() + 1]);
    const int fd = ::open(n->path.c_str(), O_RDONLY);
    size_t done = 0;
    for (ssize_t got; (got = ::read(fd, buffer.get() + done, kChunk)) > 0;) done += got;
    ::close(fd);
    if (done != n->bytes.size()) state.SkipWithError("short read");
    benchmark::DoNotOptimize(buffer.get());
    state.PauseTiming();
    buffer.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * n->bytes.size());
}

// Freeing the notebook is left out of the time, as a raw read frees nothing.
void Load(benchmark::State& state, const Notebook* n) {
  for (auto _ : state) {
    auto list = std::make_unique<qel::CardList>();
    if (list->LoadFromFile(n->path) != 0) state.SkipWithError("load failed");
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * n->bytes.size());
}

void RawWrite(benchmark::State& state, const Notebook* n, bool sync) {
  const std::string path = g_dir->File("raw.qel");
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (size_t done = 0; done < n->bytes.size();) {
      const size_t size = std::min(kChunk, n->bytes.size() - done);
      const ssize_t put = ::write(fd, n->bytes.data() + done, size);
      if (put <= 0) state.SkipWithError("write failed");
      done += put;
    }
    if (sync) ::fsync(fd);
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * n->bytes.size());
}

void Save(benchmark::State& state, const Notebook* n, bool sync) {
  qel::CardList list;
  if (list.LoadFromFile(n->path) != 0) std::abort();
  NoSyncOps noSync;
  qel::FileOps& ops = sync ? qel::SystemFileOps() : noSync;
  const std::string path = g_dir->File("saved.qel");
  for (auto _ : state) {
    if (list.SaveToFile(path, ops) != 0) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * n->bytes.size());
}

long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  return -1;
}

// Run in a fresh process (this program started again), so that no memory freed earlier is
// reused: prints how far the load raised the peak resident size, and the peak itself, in KB.
int PeakLoadChild(const char* path) {
  const long before = StatusKb("VmRSS");
  qel::CardList list;
  if (list.LoadFromFile(path) != 0) return 1;
  const long peak = StatusKb("VmHWM");
  std::printf("%ld %ld\n", peak - before, peak);
  return 0;
}

void PeakMemory(benchmark::State& state, const Notebook* n) {
  long growthKb = 0;
  long peakKb = 0;
  for (auto _ : state) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "'" + self + "' --peak-load '" + n->path + "'";
    FILE* child = ::popen(command.c_str(), "r");
    if (child == nullptr || std::fscanf(child, "%ld %ld", &growthKb, &peakKb) != 2) {
      state.SkipWithError("child failed");
    }
    if (child != nullptr) ::pclose(child);
  }
  const double fileMb = n->bytes.size() / (1024.0 * 1024.0);
  state.counters["file_MB"] = fileMb;
  state.counters["load_growth_MB"] = growthKb / 1024.0;
  state.counters["peak_rss_MB"] = peakKb / 1024.0;
  state.counters["limit_MB"] = 1.3 * fileMb + 30;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--peak-load") return PeakLoadChild(argv[2]);
  const qel::bench::TempDir dir;
  g_dir = &dir;
  g_notebooks.push_back(Generate("large_20k", 20000, 5000));
  g_notebooks.push_back(Generate("small_20k", 20000, 500));
  g_notebooks.push_back(Generate("small_200k", 200000, 500));

  for (const Notebook& n : g_notebooks) {
    const Notebook* p = &n;
    auto add = [&](const std::string& what, auto function, auto... args) {
      return benchmark::RegisterBenchmark((what + "/" + n.name).c_str(), function, p, args...)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    };
    add("RawRead", RawRead);
    add("RawReadFresh", RawReadFresh);
    add("LoadFromFile", Load);
    add("RawWrite", RawWrite, false);
    add("SaveToFile_NoFsync", Save, false);
    add("RawWrite_Fsync", RawWrite, true);
    add("SaveToFile_Fsync", Save, true);
    add("LoadPeakMemory", PeakMemory)->Iterations(1);
  }
  return qel::bench::RunBenchmarks(argc, argv);
}
