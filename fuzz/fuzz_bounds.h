// Bounds that keep every fuzz input cheap, so that the fuzzers try
// thousands of inputs a second instead of spending them on large blocks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/bytes.h"

namespace vh::fuzz {

/// Largest block level an input may declare: a stream header with a higher
/// level digit is lowered to this one. The decoders reserve working memory
/// by the level, and under AddressSanitizer every large allocation costs
/// fresh pages; the size checks themselves are the same at every level, and
/// the unit tests cover all nine.
inline constexpr std::uint8_t kMaxLevel = '1';

/// Largest output a fuzz input may ask for: a larger new size is skipped,
/// a longer decompression is cut off.
inline constexpr std::size_t kMaxOutput = std::size_t{1} << 16;

/// A copy of `data` in which every "BZh" and level digit above kMaxLevel
/// says kMaxLevel instead.
inline Bytes lowerLevels(ByteView data) {
  Bytes out(data.begin(), data.end());
  for (std::size_t i = 0; i + 3 < out.size(); ++i) {
    if (out[i] == 'B' && out[i + 1] == 'Z' && out[i + 2] == 'h' && out[i + 3] > kMaxLevel &&
        out[i + 3] <= '9') {
      out[i + 3] = kMaxLevel;
    }
  }
  return out;
}

}  // namespace vh::fuzz
