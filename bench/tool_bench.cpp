// qeltool over a notebook of 100 MB (20,000 pages of about 5 KB of mixed Japanese and ASCII
// text), each run as a child process as a user runs it: grep with and without -i next to
// grep -F -c of the same bytes in a plain file, and export to HTML next to cp of the notebook.
// grep runs in the C locale, which compares the CP932 bytes as they are. Where lines are
// printed they go to a file: grep stops at the first hit when its output is /dev/null.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "model/card_list.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

constexpr int kPages = 20000;
constexpr size_t kPageSize = 5000;

struct Files {
  std::string notebook;
  std::string text;  // every page text, one after the other
  std::string folder;
  size_t bytes = 0;
};

Files* g_files = nullptr;

void BuildFiles(Files& files, const bench::TempDir& dir) {
  std::mt19937 random(1);
  std::vector<std::string> words = bench::MixedWords();
  words.insert(words.end(), {"Mixed Case text ", QEL_SJIS("ヂア亜"), "<*7> "});
  CardList pages;
  std::ofstream out(dir.File("pages.txt"), std::ios::binary);
  for (int i = 0; i < kPages; ++i) {
    CardData& page = pages.Items(pages.InsertCard(i));
    page.Title = QEL_SJIS("ページ") + std::to_string(i + 1);
    page.Text = bench::RandomPage(random, kPageSize, words);
    out << page.Text;
    files.bytes += page.Text.size();
  }
  files.notebook = dir.File("bench.qel");
  files.text = dir.File("pages.txt");
  files.folder = dir.path();
  pages.SaveToFile(files.notebook);
}

const std::string kQeltool = std::string(QEL_BINARY_DIR) + "/qeltool";

void Repeat(benchmark::State& state, const std::vector<std::string>& args, int expected,
            const std::string& output = "/dev/null") {
  for (auto _ : state) {
    if (!bench::RunCommand(args, expected, bench::Locale::C, output))
      state.SkipWithError("unexpected exit status");
  }
  state.SetBytesProcessed(state.iterations() * g_files->bytes);
}

// "needle" is in no page; 検索と置換 is in about one line in ten.
void BM_QeltoolGrepNoHit(benchmark::State& state) {
  Repeat(state, {kQeltool, "grep", "needle", g_files->notebook}, 1);
}
BENCHMARK(BM_QeltoolGrepNoHit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GrepCountFixedNoHit(benchmark::State& state) {
  Repeat(state, {"grep", "-F", "-c", "needle", g_files->text}, 1);
}
BENCHMARK(BM_GrepCountFixedNoHit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QeltoolGrepIgnoreCaseNoHit(benchmark::State& state) {
  Repeat(state, {kQeltool, "grep", "-i", "needle", g_files->notebook}, 1);
}
BENCHMARK(BM_QeltoolGrepIgnoreCaseNoHit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GrepCountFixedIgnoreCaseNoHit(benchmark::State& state) {
  Repeat(state, {"grep", "-F", "-i", "-c", "needle", g_files->text}, 1);
}
BENCHMARK(BM_GrepCountFixedIgnoreCaseNoHit)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string Lines() { return g_files->folder + "/lines.txt"; }

void BM_QeltoolGrepJapaneseHits(benchmark::State& state) {
  Repeat(state, {kQeltool, "grep", "検索と置換", g_files->notebook}, 0, Lines());
}
BENCHMARK(BM_QeltoolGrepJapaneseHits)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QeltoolGrepRawJapaneseHits(benchmark::State& state) {
  Repeat(state, {kQeltool, "grep", "--raw", "検索と置換", g_files->notebook}, 0, Lines());
}
BENCHMARK(BM_QeltoolGrepRawJapaneseHits)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GrepFixedJapaneseHits(benchmark::State& state) {
  Repeat(state, {"grep", "-F", QEL_SJIS("検索と置換"), g_files->text}, 0, Lines());
}
BENCHMARK(BM_GrepFixedJapaneseHits)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GrepCountFixedJapaneseHits(benchmark::State& state) {
  Repeat(state, {"grep", "-F", "-c", QEL_SJIS("検索と置換"), g_files->text}, 0);
}
BENCHMARK(BM_GrepCountFixedJapaneseHits)->Unit(benchmark::kMillisecond)->UseRealTime();

void ExportTo(benchmark::State& state, const std::vector<std::string>& args,
              const std::string& output) {
  for (auto _ : state) {
    if (!bench::RunCommand(args, 0, bench::Locale::C))
      state.SkipWithError("unexpected exit status");
    state.PauseTiming();
    std::filesystem::remove_all(output);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * g_files->bytes);
}

void BM_QeltoolExportHtml(benchmark::State& state) {
  const std::string output = g_files->folder + "/html";
  ExportTo(state, {kQeltool, "export", "--format", "html", g_files->notebook, "-o", output},
           output);
}
BENCHMARK(BM_QeltoolExportHtml)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CpNotebook(benchmark::State& state) {
  const std::string output = g_files->folder + "/copy.qel";
  ExportTo(state, {"cp", g_files->notebook, output}, output);
}
BENCHMARK(BM_CpNotebook)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qel

int main(int argc, char** argv) {
  qel::bench::TempDir dir;
  qel::Files files;
  qel::BuildFiles(files, dir);
  qel::g_files = &files;
  return qel::bench::RunBenchmarks(argc, argv);
}
