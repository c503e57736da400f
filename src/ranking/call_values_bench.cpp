// The last-call conversion: the whole of it, made for each user the table
// takes, and the stamp alone, made for every user kept.
#include <benchmark/benchmark.h>

#include <vector>

#include "ranking/call_values.h"
#include "tools/generated_board.h"

namespace {

std::vector<BoundedText<14>> lastSeenTexts() {
  std::vector<BoundedText<14>> texts;
  for (std::uint64_t n = 1; n <= 4096; ++n)
    texts.push_back(generatedUser(n).LastSeenText);
  return texts;
}

void BM_MakeCallValues(benchmark::State& state) {
  auto texts = lastSeenTexts();
  std::size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(makeCallValues(texts[i++ & (texts.size() - 1)]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MakeCallValues);

void BM_CallStamp(benchmark::State& state) {
  auto texts = lastSeenTexts();
  std::size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(callStamp(texts[i++ & (texts.size() - 1)]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CallStamp);

}  // namespace
