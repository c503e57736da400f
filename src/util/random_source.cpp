/*
 * Supplies the seeded generator behind RandomSource; each draw advances its one engine, so the
 * order of calls decides the numbers.
 */
#include "util/random_source.h"

#include <random>

namespace {

class SeededRandom : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
  int upTo(int limit) override { return std::uniform_int_distribution<int>(0, limit)(engine_); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace

std::unique_ptr<RandomSource> makeSeededRandom(std::uint64_t seed) {
  return std::make_unique<SeededRandom>(seed);
}
