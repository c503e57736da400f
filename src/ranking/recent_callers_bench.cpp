// Offers to the recent-callers table: the usual case, a caller older than
// the whole table, and the worst, each caller newer than all before it, who
// enters at the top and carries every entry down.
#include <benchmark/benchmark.h>

#include "ranking/recent_callers.h"

namespace {

CallerEntry entry(std::int32_t stamp) {
  CallerEntry caller;
  caller.Name.assign("Marcus Ellery");
  caller.From.assign("Duluth, MN");
  caller.DateText.assign("Mar. 5th ");
  caller.TimeText.assign(" 2:07 pm");
  caller.CallStamp = stamp;
  return caller;
}

RecentCallers fullTable() {
  RecentCallers table;
  table.clear(RecentCallers::kSlots);
  for (std::int32_t stamp = 1000; stamp < 1010; ++stamp)
    table.offer(entry(stamp));
  return table;
}

void BM_OfferOlderThanAll(benchmark::State& state) {
  RecentCallers table = fullTable();
  CallerEntry old = entry(5);
  for (auto _ : state) {
    table.offer(old);
    benchmark::DoNotOptimize(table);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OfferOlderThanAll);

void BM_OfferNewerThanAll(benchmark::State& state) {
  RecentCallers table = fullTable();
  CallerEntry newer = entry(2000);
  for (auto _ : state) {
    ++newer.CallStamp;
    table.offer(newer);
    benchmark::DoNotOptimize(table);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OfferNewerThanAll);

void BM_TakesOlderThanAll(benchmark::State& state) {
  RecentCallers table = fullTable();
  for (auto _ : state)
    benchmark::DoNotOptimize(table.takes(5));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TakesOlderThanAll);

}  // namespace
