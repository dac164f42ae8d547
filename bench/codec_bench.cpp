/*
 * Times the CP932 codec in both directions over the same page, which is prepared outside the timed
 * loops so that only the conversion counts.
 */
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "bench_support.h"
#include "text/codec.h"

namespace {

// About 1 MB of notebook text: Japanese lines with ASCII words and line ends mixed in.
std::string MixedPage() {
  // Converted before it is repeated, so the size counts CP932 bytes.
  return qel::bench::Repeated(
      qel::ToCp932(
          "第3章 検索と置換 (Find/Replace) では、ページ全体から文字列を探します。①②③ ～ ― ｶﾀｶﾅ\r\n"
          "The quick brown fox jumps over the lazy dog. <notes.qel*42> 12345\r\n"),
      1 << 20, qel::bench::Fill::AtLeast);
}

void BM_DecodeCp932(benchmark::State& state) {
  const std::string page = MixedPage();
  for (auto _ : state) benchmark::DoNotOptimize(qel::DecodeCp932(page));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_DecodeCp932)->Unit(benchmark::kMillisecond);

void BM_EncodeCp932(benchmark::State& state) {
  const std::string page = MixedPage();
  const std::string text = qel::DecodeCp932(page);
  for (auto _ : state) benchmark::DoNotOptimize(qel::EncodeCp932(text));
  // Counts the CP932 bytes, not those of the decoded input, so that this rate compares directly
  // with the decoder's.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_EncodeCp932)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
