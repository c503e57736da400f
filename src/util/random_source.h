// A source of uniform random integers, behind an interface so tests can fix
// the sequence. The program's own is seeded from the host's clock once
// (makeClockRandom, host/clock.h).
#pragma once

#include <cstdint>
#include <memory>

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A uniform integer from 0 to `limit` inclusive; `limit` is at least 0.
  virtual int upTo(int limit) = 0;
};

// A generator seeded with `seed`; the same seed gives the same sequence.
std::unique_ptr<RandomSource> makeSeededRandom(std::uint64_t seed);
