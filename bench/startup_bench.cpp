// The program as a user starts it: a fresh process on xcb (a private Xvfb with openbox), until its
// first page is painted; empty, and on a 100 MB and a 1 GB notebook; and on notebooks of one
// huge page, one a single 50 MB line, one 1 GB of lines, with the process's peak memory beside
// the page's size; and the restore of a 50 MB page from the recovery journal that a process which
// ended without saving left behind, with its peak memory. Beside it in the same
// iteration the limits: a minimal Qt Widgets window started the same way, and the whole file
// mapped with MAP_POPULATE. The notebooks are written by the program's own writer: pages of
// about 50 KB of mixed Japanese and ASCII text.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "model/card_list.h"
#include "model/file_ops.h"
#include "model/recovery_files.h"
#include "model/recovery_journal.h"
#include "support/leftover_journal.h"
#include "text/sjis_literal.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kPageSize = 50 << 10;

class NoSyncOps : public qel::FileOps {
 public:
  int Fsync(int) override { return 0; }
};

const qel::bench::TempDir* g_dir = nullptr;

// A notebook written the first time a benchmark needs it: a run of some benchmarks writes only
// theirs, not gigabytes for all.
class LazyNotebook {
 public:
  explicit LazyNotebook(std::function<std::string()> write) : write_(std::move(write)) {}
  const std::string& Path() const {
    if (!path_) path_ = write_();
    return *path_;
  }

 private:
  std::function<std::string()> write_;
  mutable std::optional<std::string> path_;
};

std::string WriteNotebook(const std::string& name, std::size_t size) {
  std::mt19937 random(static_cast<unsigned>(size >> 20));
  const std::vector<std::string> words = qel::bench::MixedWords();
  std::vector<std::string> texts;
  for (int i = 0; i < 64; ++i) texts.push_back(qel::bench::RandomPage(random, kPageSize, words));
  const int pages = static_cast<int>(size / kPageSize);
  qel::CardList list;
  list.InsertCard(0);
  for (int i = 1; i < pages; ++i) list.InsertCard(i);
  for (int i = 0; i < pages; ++i) {
    list.Items(i).Title = QEL_SJIS("ページ") + std::to_string(i);
    list.Items(i).Text = texts[static_cast<std::size_t>(i) % texts.size()];
  }
  const std::string path = g_dir->File(name);
  NoSyncOps ops;
  if (list.SaveToFile(path, ops) != 0) std::abort();
  return path;
}

// A notebook of one page of `size` bytes: one line, or lines of about 60 bytes of mixed text.
std::string WriteOnePage(const std::string& name, std::size_t size, bool oneLine) {
  std::string text;
  text.reserve(size);
  if (oneLine) {
    const std::string unit = QEL_SJIS("長い行 long line ");
    while (text.size() + unit.size() + 2 <= size) text += unit;
    text.append(size - 2 - text.size(), 'x');
    text += "\r\n";
  } else {
    std::mt19937 random(7);
    const std::string lines = qel::bench::RandomPage(random, 1 << 20, qel::bench::MixedWords());
    while (text.size() + lines.size() <= size) text += lines;
  }
  qel::CardList list;
  list.InsertCard(0);
  list.Items(0).Title = QEL_SJIS("大きなページ");
  list.Items(0).Text = std::move(text);
  const std::string path = g_dir->File(name);
  NoSyncOps ops;
  if (list.SaveToFile(path, ops) != 0) std::abort();
  return path;
}

// The peak resident memory of the last process that TimeProcess waited for a line of, in bytes,
// as the system counts it for the program itself (VmHWM: the rusage of a spawned child also
// counts the parent's memory it was started from).
long g_lastPeakBytes = 0;

long PeakBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6) * 1024;
  }
  return 0;
}

// Starts argv with stdout into a pipe when `untilLine` (else to /dev/null); returns the seconds
// until the first line arrives, or until the process has ended. The process is always reaped.
double TimeProcess(const std::vector<std::string>& args, bool untilLine) {
  int out[2];
  if (::pipe(out) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (untilLine) {
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
  ::close(out[1]);
  if (untilLine) {
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') {
    }
    g_lastPeakBytes = PeakBytes(pid);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ::close(out[0]);
  ::waitpid(pid, nullptr, 0);
  posix_spawn_file_actions_destroy(&actions);
  return seconds;
}

// The seconds to map the whole file with MAP_POPULATE, every page of it read in.
double MapSeconds(const std::string& path) {
  const Clock::time_point start = Clock::now();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) std::abort();
  const auto size = static_cast<std::size_t>(st.st_size);
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (map == MAP_FAILED) std::abort();
  benchmark::DoNotOptimize(static_cast<const volatile char*>(map)[size - 1]);
  ::munmap(map, size);
  ::close(fd);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One iteration: the minimal window until painted, the file mapped, then the program until its
// first page is painted. The time reported is the program's; the limits and the ratios beside it.
// Without a path: the program on its empty notebook.
void BM_StartUntilFirstPage(benchmark::State& state, const LazyNotebook* notebook) {
  double minimalTotal = 0;
  double mapTotal = 0;
  double qelTotal = 0;
  const std::vector<std::string> minimal{MINIMAL_WINDOW_PROGRAM};
  std::vector<std::string> qel{QEL_PROGRAM};
  const std::string* path = notebook ? &notebook->Path() : nullptr;
  if (path) qel.push_back(*path);
  for (auto _ : state) {
    minimalTotal += TimeProcess(minimal, true);
    if (path) mapTotal += MapSeconds(*path);
    const double qelTime = TimeProcess(qel, true);
    state.SetIterationTime(qelTime);
    qelTotal += qelTime;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["minimal_ms"] = minimalTotal / n * 1000;
  state.counters["qel_per_minimal"] = qelTotal / minimalTotal;
  if (path) {
    state.counters["mmap_ms"] = mapTotal / n * 1000;
    state.counters["qel_per_mmap"] = qelTotal / mapTotal;
  }
}

// The counters of a run that showed one huge page: the time beside the mapping, and the peak
// memory beside the page's size and beside the empty program's peak. The target: at most 4 times
// the page, over what the empty program takes.
void SetPageCounters(benchmark::State& state, double mapTotal, double qelTotal, long peak,
                     long emptyPeak, std::size_t pageBytes) {
  const auto n = static_cast<double>(state.iterations());
  state.counters["mmap_ms"] = mapTotal / n * 1000;
  state.counters["qel_per_mmap"] = qelTotal / mapTotal;
  state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["empty_peak_MB"] = static_cast<double>(emptyPeak) / (1 << 20);
  state.counters["peak_per_page"] =
      static_cast<double>(peak - emptyPeak) / static_cast<double>(pageBytes);
}

// The program until the huge page is painted, beside the file mapped; its peak memory beside the
// page's size and beside the empty program's peak (what Qt and the program need for nothing).
void BM_HugePageUntilPainted(benchmark::State& state, const LazyNotebook* notebook) {
  const std::string* path = &notebook->Path();
  double mapTotal = 0;
  double qelTotal = 0;
  long peak = 0;
  long emptyPeak = 0;
  for (auto _ : state) {
    TimeProcess({QEL_PROGRAM}, true);
    emptyPeak = std::max(emptyPeak, g_lastPeakBytes);
    mapTotal += MapSeconds(*path);
    const double qelTime = TimeProcess({QEL_PROGRAM, *path}, true);
    peak = std::max(peak, g_lastPeakBytes);
    state.SetIterationTime(qelTime);
    qelTotal += qelTime;
  }
  struct stat st {};
  if (::stat(path->c_str(), &st) != 0) std::abort();
  SetPageCounters(state, mapTotal, qelTotal, peak, emptyPeak, static_cast<std::size_t>(st.st_size));
}

// The journal of an edit of the one page of the notebook at path, the whole page typed over, as
// a process that ended without saving leaves it; gives the journal's path and the text's size.
std::pair<std::string, std::size_t> LeaveJournalOfAnEdit(const std::string& path) {
  qel::CardList list;
  if (list.LoadFromFile(path) != 0) std::abort();
  std::string edited = QEL_SJIS("書き足した行") + "\r\n" + list.Items(0).Text;
  const std::size_t size = edited.size();
  qel::JournalData data = qel::SnapshotOf(list, 0, 0, std::nullopt, std::move(edited));
  data.savedAt = std::time(nullptr);
  const std::string journal = qel::test::LeaveJournal(data);
  if (journal.empty()) std::abort();
  return {journal, size};
}

// The program's window started on a notebook of one huge page with a journal of an edit of it
// left behind, the offer to restore answered yes, until the restored page is painted; beside
// it the notebook and the journal mapped, and the peak memory beside the page's size and beside
// the empty program's peak.
void BM_JournalRestoreUntilPainted(benchmark::State& state, const LazyNotebook* notebook) {
  const std::string* path = &notebook->Path();
  double mapTotal = 0;
  double qelTotal = 0;
  long peak = 0;
  long emptyPeak = 0;
  std::size_t restored = 0;
  for (auto _ : state) {
    // The empty program first: it would be offered the journal too.
    TimeProcess({QEL_PROGRAM}, true);
    emptyPeak = std::max(emptyPeak, g_lastPeakBytes);
    const auto [journal, size] = LeaveJournalOfAnEdit(*path);
    restored = size;
    mapTotal += MapSeconds(*path) + MapSeconds(journal);
    const double qelTime =
        TimeProcess({JOURNAL_RESTORE_PROGRAM, *path, std::to_string(size)}, true);
    peak = std::max(peak, g_lastPeakBytes);
    state.SetIterationTime(qelTime);
    qelTotal += qelTime;
    // A restore takes the journal away; one still there was not restored.
    if (::access(journal.c_str(), F_OK) == 0) {
      ::unlink(journal.c_str());
      state.SkipWithError("the journal was not restored");
      return;
    }
  }
  SetPageCounters(state, mapTotal, qelTotal, peak, emptyPeak, restored);
}

}  // namespace

int main(int argc, char** argv) {
  return qel::bench::RunOnPrivateDisplay(
      argc, argv, [](int& appArgc, char** appArgv, const qel::bench::TempDir& dir) {
        g_dir = &dir;
        ::setenv("QEL_QUIT_AFTER_FIRST_PAINT", "1", 1);
        static const LazyNotebook mb100([] { return WriteNotebook("big100.qel", 100 << 20); });
        static const LazyNotebook gb1(
            [] { return WriteNotebook("big1g.qel", std::size_t{1} << 30); });
        for (const auto& [name, path] :
             {std::pair<const char*, const LazyNotebook*>{"empty", nullptr},
              {"100MB", &mb100},
              {"1GB", &gb1}}) {
          // With repetitions the fastest start beside the median: the machine's noise only ever
          // adds to a start.
          benchmark::RegisterBenchmark((std::string("BM_StartUntilFirstPage/") + name).c_str(),
                                       BM_StartUntilFirstPage, path)
              ->UseManualTime()
              ->ComputeStatistics("min",
                                  [](const std::vector<double>& v) {
                                    return *std::min_element(v.begin(), v.end());
                                  })
              ->Unit(benchmark::kMillisecond);
        }
        static const LazyNotebook line50(
            [] { return WriteOnePage("line50m.qel", 50 << 20, true); });
        static const LazyNotebook page1g(
            [] { return WriteOnePage("page1g.qel", std::size_t{1} << 30, false); });
        for (const auto& [name, path] :
             {std::pair<const char*, const LazyNotebook*>{"50MBLine", &line50},
              {"1GBPage", &page1g}}) {
          benchmark::RegisterBenchmark((std::string("BM_HugePageUntilPainted/") + name).c_str(),
                                       BM_HugePageUntilPainted, path)
              ->UseManualTime()
              ->Iterations(1)
              ->Unit(benchmark::kMillisecond);
        }
        static const LazyNotebook page50(
            [] { return WriteOnePage("page50m.qel", 50 << 20, false); });
        for (const auto& [name, path] :
             {std::pair<const char*, const LazyNotebook*>{"50MBLine", &line50},
              {"50MBPage", &page50}}) {
          benchmark::RegisterBenchmark(
              (std::string("BM_JournalRestoreUntilPainted/") + name).c_str(),
              BM_JournalRestoreUntilPainted, path)
              ->UseManualTime()
              ->Iterations(1)
              ->Unit(benchmark::kMillisecond);
        }
        return qel::bench::RunBenchmarks(appArgc, appArgv);
      });
}
