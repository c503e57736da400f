// A random source that gives a fixed script of numbers, for the screen tests.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "util/random_source.h"

namespace screen_test {

// Gives the numbers of its script in turn, whatever the limit.
class ScriptedRandom : public RandomSource {
 public:
  explicit ScriptedRandom(std::vector<int> script) : script_(std::move(script)) {}
  int upTo(int limit) override {
    (void)limit;
    return script_.at(next_++);
  }
  std::size_t used() const { return next_; }

 private:
  std::vector<int> script_;
  std::size_t next_ = 0;
};

}  // namespace screen_test
