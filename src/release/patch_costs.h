// What the bytes of a patch cost once compressed, estimated from a patch
// already made: the differ weighs its choices by it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "support/bytes.h"

namespace vh::release {

/// 65536 * log2(x) for x >= 1 (0 for 0), rounded down, in integer arithmetic alone: the
/// same on every build, so that decisions made by it are too.
std::int64_t log2Fixed(std::uint64_t x);

/// The three blocks' compressed sizes in a BSDIFF40 patch, from its header.
struct BlockSizes {
  std::int64_t control = 0;
  std::int64_t diff = 0;
  std::int64_t extra = 0;
};

/// The block sizes of `patch`, a whole BSDIFF40 patch (32 bytes or more).
BlockSizes blockSizes(ByteView patch);

/// What each byte value costs in one block, in 1/65536 bits: -log2 of its
/// share of `counts` (a value never seen costs as one seen once), scaled so
/// that the counted bytes cost `compressed` bytes together; no value costs
/// more than 64 bits.
std::array<std::int64_t, 256> blockCosts(const std::array<std::uint64_t, 256>& counts,
                                         std::int64_t compressed);

/// What each byte value costs in each of several contexts of one block:
/// `counts` holds 256 counts per context, and the costs come out in the same
/// order, each context's as blockCosts() makes them, all scaled together so
/// that the counted bytes cost `compressed` bytes.
std::vector<std::int64_t> contextCosts(const std::vector<std::uint64_t>& counts,
                                       std::int64_t compressed);

/// How many contexts a difference byte is weighed in: how many of the two
/// bytes before it in the same alignment agree.
inline constexpr std::size_t kDiffContexts = 3;

/// What a byte costs in the difference block (256 values for each of its
/// contexts, see kDiffContexts) and in the extra block, and what a control
/// record costs, in 1/65536 bits.
struct ByteCosts {
  std::vector<std::int64_t> diff = std::vector<std::int64_t>(kDiffContexts * 256);
  std::array<std::int64_t, 256> literal{};
  std::int64_t record = 0;
};

}  // namespace vh::release
