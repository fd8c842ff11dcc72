// The cost estimates the differ weighs its cuts by: an integer logarithm
// that every build computes alike, and block costs that add up to the
// block's real size.
#include "release/patch_costs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "bspatch/format_int.h"

namespace vh::release {
namespace {

TEST(PatchCosts, Log2FixedIsTheLogarithmRoundedDown) {
  struct Case {
    std::uint64_t x;
    std::int64_t expected;
  };
  const Case cases[] = {
      {1, 0},
      {2, 65536},
      {3, 103872},     // 1.5849625 * 65536 = 103872.6
      {1000, 653117},  // 9.9657843 * 65536 = 653117.6
      {std::uint64_t{1} << 40, 40 * 65536},
      {(std::uint64_t{1} << 63) + 12345, 63 * 65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_NEAR(static_cast<double>(log2Fixed(c.x)), std::log2(static_cast<double>(c.x)) * 65536,
                16.0);
    EXPECT_EQ(log2Fixed(c.x), c.expected);
  }
}

TEST(PatchCosts, BlockCostsAddUpToTheCompressedSize) {
  std::array<std::uint64_t, 256> counts{};
  counts[0] = 100000;  // a difference block: mostly zeros
  counts[1] = 3000;
  counts[0xff] = 3000;
  counts[0x7f] = 10;
  const std::int64_t compressed = 2500;
  auto cost = blockCosts(counts, compressed);
  EXPECT_LT(cost[0], cost[1]);
  EXPECT_LT(cost[1], cost[0x7f]);
  EXPECT_LT(cost[0x7f], cost[0x42]);  // never seen: costs the most
  std::int64_t total = 0;
  for (std::size_t v = 0; v < counts.size(); ++v) {
    total += cost[v] * static_cast<std::int64_t>(counts[v]);
  }
  EXPECT_NEAR(static_cast<double>(total) / 65536 / 8, static_cast<double>(compressed), 2.0);
}

// A one-byte block is mostly stream overhead: scaled to it, a byte would
// cost hundreds of bits, enough for a file's sums to overflow.
TEST(PatchCosts, SmallBlockCostsAreCapped) {
  std::array<std::uint64_t, 256> counts{};
  counts[5] = 1;
  for (std::int64_t c : blockCosts(counts, 40)) EXPECT_EQ(c, 64 * 65536);
  EXPECT_EQ(log2Fixed(0), 0);
}

TEST(PatchCosts, EmptyBlockCostsEightBitsAByte) {
  auto cost = blockCosts({}, 14);
  for (std::int64_t c : cost) EXPECT_EQ(c, 8 * 65536);
}

TEST(PatchCosts, BlockSizesComeFromTheHeader) {
  Bytes patch{'B', 'S', 'D', 'I', 'F', 'F', '4', '0'};
  appendFormatInt(patch, 40);
  appendFormatInt(patch, 100);
  appendFormatInt(patch, 5000);
  patch.resize(32 + 40 + 100 + 60);
  BlockSizes sizes = blockSizes(patch);
  EXPECT_EQ(sizes.control, 40);
  EXPECT_EQ(sizes.diff, 100);
  EXPECT_EQ(sizes.extra, 60);
}

}  // namespace
}  // namespace vh::release
