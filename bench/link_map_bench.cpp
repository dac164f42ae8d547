// The link map of a 100 MB notebook holding 200,000 links (to pages of its own by ID alone and by
// its file name, to another notebook, to files for the desktop), built on one core, next to a
// plain memchr count of the "<" in the same bytes: the floor of any scan.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench_support.h"
#include "model/card_list.h"
#include "navigation/link_map.h"
#include "text/codec.h"

namespace qel {
namespace {

constexpr int kPages = 2000;
constexpr int kLinksPerPage = 100;
constexpr std::size_t kBytesPerLink = 500;  // 100 MB in all

const CardList& Notebook() {
  static const CardList* pages = [] {
    auto* list = new CardList;
    const std::string prose =
        bench::Repeated(ToCp932("日本語の本文と ASCII text, 123 が混ざった行です。\r\n"),
                        kBytesPerLink, bench::Fill::AtMost);
    const std::string links[] = {"<*", "<A.QEL*", "<B.QEL*", "<file.txt>"};
    for (int page = 0; page < kPages; ++page) {
      list->InsertCard(page);
      std::string& text = list->Items(page).Text;
      text.reserve(kLinksPerPage * (kBytesPerLink + 16));
      for (int i = 0; i < kLinksPerPage; ++i) {
        text += prose;
        const std::string& link = links[i % 4];
        text += link;
        if (link.back() != '>')
          text += std::to_string((page * kLinksPerPage + i) % kPages + 1) + ">";
      }
    }
    return list;
  }();
  return *pages;
}

std::size_t NotebookBytes() {
  std::size_t bytes = 0;
  for (int page = 0; page < Notebook().Count(); ++page) bytes += Notebook().Items(page).Text.size();
  return bytes;
}

void BM_LinkMap100MB(benchmark::State& state) {
  const CardList& pages = Notebook();
  std::size_t links = 0;
  for (auto _ : state) {
    const LinkMap map(pages, "/notes/a.qel", false);
    links = map.Links().size();
    benchmark::DoNotOptimize(map.LinksTo(1).size());
  }
  state.counters["links"] = static_cast<double>(links);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * NotebookBytes()));
}
BENCHMARK(BM_LinkMap100MB)->Unit(benchmark::kMillisecond);

void BM_MemchrScan100MB(benchmark::State& state) {
  const CardList& pages = Notebook();
  std::size_t brackets = 0;
  for (auto _ : state) {
    brackets = 0;
    for (int page = 0; page < pages.Count(); ++page) {
      const std::string& text = pages.Items(page).Text;
      const char* p = text.data();
      const char* end = p + text.size();
      while (
          (p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p))))) {
        ++brackets;
        ++p;
      }
    }
    benchmark::DoNotOptimize(brackets);
  }
  state.counters["brackets"] = static_cast<double>(brackets);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * NotebookBytes()));
}
BENCHMARK(BM_MemchrScan100MB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qel

BENCHMARK_MAIN();
