// The demo game's only source of chance: a fixed-seed splitmix64 generator
// with integer-only helpers, so the output is the same with every compiler
// and standard library.
#pragma once

#include <cstdint>

namespace vh::demogame {

/// A splitmix64 pseudo-random generator.
class Rng {
 public:
  /// A generator whose sequence is fixed by `seed`.
  explicit Rng(std::uint64_t seed) : state_(seed) {}

  /// The next 64 random bits.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  /// A number in [0, n); 0 when n is 0.
  std::uint32_t below(std::uint32_t n) {
    return static_cast<std::uint32_t>(((next() >> 32) * n) >> 32);
  }

  /// A number in [lo, hi].
  std::uint32_t between(std::uint32_t lo, std::uint32_t hi) { return lo + below(hi - lo + 1); }

  /// True in about `percent` cases out of a hundred.
  bool chance(std::uint32_t percent) { return below(100) < percent; }

  /// A number in [0, n) where small values are much more likely.
  std::uint32_t skewed(std::uint32_t n) { return below(below(n) + 1); }

  /// One random byte.
  std::uint8_t byte() { return static_cast<std::uint8_t>(next() >> 56); }

 private:
  std::uint64_t state_;
};

}  // namespace vh::demogame
