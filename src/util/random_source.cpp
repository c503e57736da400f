#include "host/random_source.h"

#include <chrono>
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

std::unique_ptr<RandomSource> makeClockRandom() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return makeSeededRandom(static_cast<std::uint64_t>(now.count()));
}
