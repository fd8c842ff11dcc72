// Byte strings for the patch writer's tests, from a fixed-seed generator.
#pragma once

#include <cstdint>

#include "support/bytes.h"

namespace vh::test {

/// `size` pseudo-random bytes; the same seed gives the same bytes.
inline Bytes randomBytes(std::size_t size, std::uint64_t seed) {
  Bytes out(size);
  for (auto& b : out) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    b = static_cast<std::uint8_t>(seed >> 56);
  }
  return out;
}

}  // namespace vh::test
