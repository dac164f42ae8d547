// Notebook load and save next to raw read()/write() of the same bytes and the file mapped with
// MAP_POPULATE, each with its reference timed in the same run, and the peak memory of a load.
// Notebooks: 20,000 pages of about 5 KB (100 MB), and 20,000 and 200,000 pages of about 500 bytes
// to show how the cost grows with the number of pages.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "model/card_list.h"
#include "model/file_ops.h"
#include "model/notebook_heap.h"
#include "notebook/background_load.h"
#include "notebook/disk_base.h"
#include "notebook/notebook.h"
#include "notebook/notebook_signals.h"
#include "text/sjis_literal.h"

namespace {

constexpr size_t kChunk = 1 << 20;

class NoSyncOps : public qel::FileOps {
 public:
  int Fsync(int) override { return 0; }
  void StartWriteback(int, int64_t, int64_t) override {}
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
  std::vector<qel::CardData> cards(static_cast<size_t>(pages));
  for (int i = 0; i < pages; ++i) {
    cards[i].ID = i + 1;
    cards[i].Title = QEL_SJIS("ページ") + std::to_string(i);
    cards[i].Text = qel::bench::RandomPage(random, pageSize, words);
  }
  for (int i = pages - 1; i > 0; --i) std::swap(cards[i], cards[random() % (i + 1)]);
  qel::CardList list;
  list.ReplacePages(std::move(cards));
  Notebook n{name, g_dir->File(name + ".qel"), ""};
  NoSyncOps ops;
  if (list.SaveToFile(n.path, ops) != 0) std::abort();
  std::ifstream in(n.path, std::ios::binary);
  n.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return n;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The program's own open of a file, with the heap as the program sets it up: the first page at
// once, the rest on a worker thread, until the event loop has taken every page in, with the
// version on disk kept for a merge.
double ProgramOpen(const char* path) {
  qel::UseOneHeapArena();
  int argc = 1;
  char name[] = "notebook_file_bench";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  qel::Notebook notebook;
  qel::NotebookSignals events(notebook);
  qel::DiskBase disk(notebook);
  qel::BackgroundLoad load(events, disk);
  const auto start = std::chrono::steady_clock::now();
  if (load.Open(path) != 0 || !load.Await()) return -1;
  return Seconds(start);
}

// The child's side of a timing in a fresh process: memory that no earlier run freed, as the user's
// open at start-up gets. Prints the seconds of one load, one open as the program makes it, one
// read into fresh memory, or one read into a buffer touched by a read before (the reused buffer).
int TimeChild(const std::string& what, const char* path) {
  struct stat st;
  if (::stat(path, &st) != 0) return 1;
  const size_t size = static_cast<size_t>(st.st_size);
  auto rawRead = [&](char* buffer) {
    const int fd = ::open(path, O_RDONLY);
    size_t done = 0;
    for (ssize_t got; (got = ::read(fd, buffer + done, kChunk)) > 0;) done += got;
    ::close(fd);
    return done == size;
  };
  double seconds = 0;
  if (what == "load") {
    qel::CardList list;
    const auto start = std::chrono::steady_clock::now();
    if (list.LoadFromFile(path) != 0) return 1;
    seconds = Seconds(start);
  } else if (what == "open") {
    seconds = ProgramOpen(path);
    if (seconds < 0) return 1;
  } else if (what == "fresh") {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<char[]> buffer(new char[size + 1]);
    if (!rawRead(buffer.get())) return 1;
    seconds = Seconds(start);
    benchmark::DoNotOptimize(buffer.get());
  } else if (what == "map") {
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(path, O_RDONLY);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (map == MAP_FAILED) return 1;
    benchmark::DoNotOptimize(static_cast<const volatile char*>(map)[size - 1]);
    seconds = Seconds(start);
    ::munmap(map, size);
    ::close(fd);
  } else if (what == "reused") {
    std::unique_ptr<char[]> buffer(new char[size + 1]);
    if (!rawRead(buffer.get())) return 1;
    const auto start = std::chrono::steady_clock::now();
    if (!rawRead(buffer.get())) return 1;
    seconds = Seconds(start);
    benchmark::DoNotOptimize(buffer.get());
  } else {
    return 1;
  }
  std::printf("%.9f\n", seconds);
  return 0;
}

double RunChild(const std::string& what, const Notebook& n) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = "'" + self + "' --time " + what + " '" + n.path + "'";
  FILE* child = ::popen(command.c_str(), "r");
  double seconds = -1;
  if (child == nullptr || std::fscanf(child, "%lf", &seconds) != 1) seconds = -1;
  if (child != nullptr) ::pclose(child);
  return seconds;
}

// A load in a fresh process next to raw reads of the same bytes in fresh processes, in turns so
// that the shared machine's load falls on all of them alike. The time is the load's; the counters
// give the medians and the ratios (the read's time over the load's: 1 means as fast as the read),
// and the same for the program's own open (a file from 4 MiB is read in two steps).
void LoadFreshProcess(benchmark::State& state, const Notebook* n) {
  std::vector<double> load, open, fresh, reused, mapped;
  for (auto _ : state) {
    const double l = RunChild("load", *n);
    const double o = RunChild("open", *n);
    const double f = RunChild("fresh", *n);
    const double r = RunChild("reused", *n);
    const double m = RunChild("map", *n);
    if (l < 0 || o < 0 || f < 0 || r < 0 || m < 0) {
      state.SkipWithError("child failed");
      break;
    }
    load.push_back(l);
    open.push_back(o);
    fresh.push_back(f);
    reused.push_back(r);
    mapped.push_back(m);
    state.SetIterationTime(l);
  }
  const double l = Median(load);
  state.counters["load_ms"] = l * 1e3;
  state.counters["raw_fresh_ms"] = Median(fresh) * 1e3;
  state.counters["raw_reused_ms"] = Median(reused) * 1e3;
  state.counters["x_raw_fresh"] = l > 0 ? Median(fresh) / l : 0;
  state.counters["x_raw_reused"] = l > 0 ? Median(reused) / l : 0;
  const double o = Median(open);
  state.counters["open_ms"] = o * 1e3;
  state.counters["open_x_raw_fresh"] = o > 0 ? Median(fresh) / o : 0;
  state.counters["mmap_populate_ms"] = Median(mapped) * 1e3;
  state.counters["x_mmap"] = l > 0 ? Median(mapped) / l : 0;
  state.SetBytesProcessed(state.iterations() * n->bytes.size());
}

void RawWrite(benchmark::State& state, const Notebook* n) {
  const std::string path = g_dir->File("raw.qel");
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (size_t done = 0; done < n->bytes.size();) {
      const size_t size = std::min(kChunk, n->bytes.size() - done);
      const ssize_t put = ::write(fd, n->bytes.data() + done, size);
      if (put <= 0) state.SkipWithError("write failed");
      done += put;
    }
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * n->bytes.size());
}

void Save(benchmark::State& state, const Notebook* n) {
  qel::CardList list;
  if (list.LoadFromFile(n->path) != 0) std::abort();
  NoSyncOps ops;
  const std::string path = g_dir->File("saved.qel");
  for (auto _ : state) {
    if (list.SaveToFile(path, ops) != 0) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * n->bytes.size());
}

enum class Raw {
  kPlain,
  kWaitingForOldCopy,  // the old copy's blocks freed before it returns
  kEarlyWriteback,     // as a save writes: the disk started on every 2 MB as soon as it is written
};

// The durable replacement as a save makes it, from one buffer and without a notebook: an unnamed
// temporary beside the existing target, the target's permissions, the bytes (in one write but for
// kEarlyWriteback), fsync, a name, the exchange, the folder's fsync, then the old copy's name
// removed and its blocks freed, as a save does, on another thread.
bool RawProtocolSave(const std::string& bytes, const std::string& target, Raw how = Raw::kPlain) {
  const std::string dir = g_dir->path();
  const std::string temp = target + ".raw.tmp";
  struct stat st;
  if (::lstat(target.c_str(), &st) != 0 || ::access(target.c_str(), W_OK) != 0) return false;
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool ok = fd >= 0 && dirFd >= 0 && ::fchmod(fd, st.st_mode & 07777) == 0;
  const size_t step = how == Raw::kEarlyWriteback ? 2 << 20 : bytes.size();
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t put = ::write(fd, bytes.data() + done, std::min(step, bytes.size() - done));
    ok = put > 0;
    if (ok && how == Raw::kEarlyWriteback) {
      ::sync_file_range(fd, static_cast<off_t>(done), put, SYNC_FILE_RANGE_WRITE);
    }
    done += ok ? put : 0;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  ok = ok && ::fsync(fd) == 0 && ::fstat(fd, &st) == 0 &&
       ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0;
  if (fd >= 0) ::close(fd);
  ok = ok && ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0 &&
       ::fsync(dirFd) == 0;
  if (dirFd >= 0) ::close(dirFd);
  if (!ok) return false;
  const int oldCopy =
      how == Raw::kWaitingForOldCopy ? -1 : ::open(temp.c_str(), O_PATH | O_CLOEXEC);
  ::unlink(temp.c_str());
  if (oldCopy >= 0) std::thread([oldCopy] { ::close(oldCopy); }).detach();
  return true;
}

uint64_t FreeBlocks() {
  struct statvfs fs;
  return ::statvfs(g_dir->path().c_str(), &fs) == 0 ? fs.f_bfree : 0;
}

// Lets the file system come to rest after a replacement: all of it written and the old copy's
// blocks, freed on another thread, given back. Each timed replacement then starts as a
// user's save does, with nothing of the one before still in flight.
void Settle(uint64_t freeBefore, size_t fileBytes) {
  struct statvfs fs;
  if (::statvfs(g_dir->path().c_str(), &fs) != 0) return;
  const uint64_t half = fileBytes / fs.f_frsize / 2;
  const int dir = ::open(g_dir->path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Other programs write to the same disk: waits a while at most, for about the count.
  for (const auto start = std::chrono::steady_clock::now(); Seconds(start) < 3;) {
    ::syncfs(dir);
    if (FreeBlocks() + half >= freeBefore) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::close(dir);
}

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[static_cast<size_t>(p * (values.size() - 1) + 0.5)];
}

// Replacements of the same number of bytes over existing files of that size, in pairs whose
// order alternates, each started with the file system at rest. The time is the save's; the
// counters give the medians, the ratio of each pair (the raw protocol's time over the save's:
// 1 means as fast as the raw protocol) as median and quartiles, and the spread of both times.
struct PairedTimes {
  std::vector<double> save, raw, ratio;

  void Report(benchmark::State& state) const {
    state.counters["save_ms"] = Median(save) * 1e3;
    state.counters["save_p10_ms"] = Percentile(save, 0.1) * 1e3;
    state.counters["save_p90_ms"] = Percentile(save, 0.9) * 1e3;
    state.counters["raw_ms"] = Median(raw) * 1e3;
    state.counters["raw_p10_ms"] = Percentile(raw, 0.1) * 1e3;
    state.counters["raw_p90_ms"] = Percentile(raw, 0.9) * 1e3;
    state.counters["x_raw"] = Median(ratio);
    state.counters["x_raw_p25"] = Percentile(ratio, 0.25);
    state.counters["x_raw_p75"] = Percentile(ratio, 0.75);
  }
};

template <typename SaveOnce, typename RawOnce>
void TimePair(benchmark::State& state, size_t bytes, PairedTimes& times, SaveOnce&& saveOnce,
              RawOnce&& rawOnce) {
  auto timed = [&](auto&& once) {
    const uint64_t freeBefore = FreeBlocks();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = once();
    const double seconds = Seconds(start);
    Settle(freeBefore, bytes);
    return ok ? seconds : -1;
  };
  double s = 0;
  double r = 0;
  if (times.save.size() % 2 == 0) {
    s = timed(saveOnce);
    r = timed(rawOnce);
  } else {
    r = timed(rawOnce);
    s = timed(saveOnce);
  }
  if (s < 0 || r < 0) {
    state.SkipWithError("save failed");
    return;
  }
  times.save.push_back(s);
  times.raw.push_back(r);
  times.ratio.push_back(r / s);
  state.SetIterationTime(s);
}

// A durable save over an existing file next to the same protocol done raw; also the raw protocol
// waiting for the old copy's removal, which a save spares the user, and the raw protocol with the
// early writeback a save does.
void SaveDurable(benchmark::State& state, const Notebook* n) {
  qel::CardList list;
  if (list.LoadFromFile(n->path) != 0) std::abort();
  const std::string path = g_dir->File("saved.qel");
  const std::string rawPath = g_dir->File("raw.qel");
  if (list.SaveToFile(path) != 0) std::abort();
  qel::test::WriteFile(rawPath, n->bytes);
  Settle(FreeBlocks(), 0);
  PairedTimes times;
  std::vector<double> rawWaiting, rawEarly;
  for (auto _ : state) {
    TimePair(
        state, n->bytes.size(), times, [&] { return list.SaveToFile(path) == 0; },
        [&] { return RawProtocolSave(n->bytes, rawPath); });
    for (auto [how, seconds] : {std::pair{Raw::kWaitingForOldCopy, &rawWaiting},
                                std::pair{Raw::kEarlyWriteback, &rawEarly}}) {
      const uint64_t freeBefore = FreeBlocks();
      const auto start = std::chrono::steady_clock::now();
      if (!RawProtocolSave(n->bytes, rawPath, how)) state.SkipWithError("raw save failed");
      seconds->push_back(Seconds(start));
      Settle(freeBefore, n->bytes.size());
    }
  }
  times.Report(state);
  state.counters["raw_waiting_for_old_ms"] = Median(rawWaiting) * 1e3;
  state.counters["raw_early_writeback_ms"] = Median(rawEarly) * 1e3;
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

// A durable save of a 1 GB notebook (200,000 pages of about 5 KB) after one page was edited,
// next to the raw protocol writing as many bytes (but for the few edits), in pairs. Built only
// when it runs: the notebook takes a few gigabytes of memory while it is built.
void SaveAfterOneEdit1GB(benchmark::State& state) {
  static const Notebook big = Generate("large_1g", 200000, 5000);
  qel::CardList list;
  if (list.LoadFromFile(big.path) != 0) std::abort();
  const std::string path = g_dir->File("saved1g.qel");
  const std::string rawPath = g_dir->File("raw1g.qel");
  if (list.SaveToFile(path) != 0) std::abort();
  qel::test::WriteFile(rawPath, big.bytes);
  Settle(FreeBlocks(), 0);
  PairedTimes times;
  int edited = 0;
  for (auto _ : state) {
    list.Items(edited++ % list.Count()).Text += "x";
    TimePair(
        state, big.bytes.size(), times, [&] { return list.SaveToFile(path) == 0; },
        [&] { return RawProtocolSave(big.bytes, rawPath); });
  }
  times.Report(state);
  state.SetBytesProcessed(state.iterations() * big.bytes.size());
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
  if (argc == 4 && std::string(argv[1]) == "--time") return TimeChild(argv[2], argv[3]);
  const qel::bench::TempDir dir;
  g_dir = &dir;
  // The program's open looks for recovery journals: here, never among the user's own.
  ::setenv("XDG_STATE_HOME", dir.path().c_str(), 1);
  g_notebooks.push_back(Generate("large_20k", 20000, 5000));
  g_notebooks.push_back(Generate("small_20k", 20000, 500));
  g_notebooks.push_back(Generate("small_200k", 200000, 500));

  for (const Notebook& n : g_notebooks) {
    const Notebook* p = &n;
    auto add = [&](const std::string& what, auto function) {
      return benchmark::RegisterBenchmark((what + "/" + n.name).c_str(), function, p)
          ->Unit(benchmark::kMillisecond);
    };
    add("LoadFreshProcess", LoadFreshProcess)->UseManualTime()->Iterations(21);
    add("RawWrite", RawWrite)->UseRealTime();
    add("SaveToFile_NoFsync", Save)->UseRealTime();
    add("SaveDurable", SaveDurable)->UseManualTime()->Iterations(30);
    add("LoadPeakMemory", PeakMemory)->UseRealTime()->Iterations(1);
  }
  benchmark::RegisterBenchmark("SaveAfterOneEdit/large_1g", SaveAfterOneEdit1GB)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(10);
  return qel::bench::RunBenchmarks(argc, argv);
}
