// Decoding user records, as the scan does for every record of the file.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bbsdata/records.h"
#include "tools/generated_board.h"
#include "tools/record_writer.h"

namespace {

// 4096 users of the generated board (a power of two, so picking one is a
// mask), so the texts vary as a real file's do.
std::vector<std::array<std::uint8_t, kUserRecordSize>> userRecords() {
  std::vector<std::array<std::uint8_t, kUserRecordSize>> records;
  for (std::uint64_t n = 1; n <= 4096; ++n)
    records.push_back(encodeUserRecord(generatedUser(n).fields()));
  return records;
}

void BM_DecodeUserRecord(benchmark::State& state) {
  auto records = userRecords();
  UserRecord user;
  std::size_t i = 0;
  for (auto _ : state) {
    decodeUserRecord(records[i++ & (records.size() - 1)], &user);
    benchmark::DoNotOptimize(user);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeUserRecord);

}  // namespace
