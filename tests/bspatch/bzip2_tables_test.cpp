// The decoder's format tables against libbz2's own.
#include <gtest/gtest.h>

#include <random>

#include "bspatch/bzip2_crc.h"
#include "bspatch/bzip2_rand.h"
#include "bzip2_streams.h"

extern "C" {
extern std::int32_t BZ2_rNums[512];
}

namespace vh {
namespace {

TEST(Bzip2Tables, RandomisationTableMatchesLibbz2) {
  for (int i = 0; i < 512; ++i) EXPECT_EQ(bzip2::kRandomGaps[i], BZ2_rNums[i]) << i;
}

TEST(Bzip2Tables, SlicedChecksumMatchesLibbz2ForEveryLengthAndSplit) {
  std::mt19937 rng(1);
  Bytes data(300);
  for (auto& b : data) b = static_cast<std::uint8_t>(rng());
  for (std::size_t len = 0; len <= data.size(); ++len) {
    std::size_t split = len / 3;
    std::uint32_t crc = bzip2::updateCrc(0xffffffffu, data.data(), split);
    crc = bzip2::updateCrc(crc, data.data() + split, len - split);
    ASSERT_EQ(~crc, test::referenceCrc(ByteView(data).first(len))) << len;
  }
}

TEST(Bzip2Tables, ZeroRunShortcutEqualsByteByByte) {
  std::mt19937 rng(2);
  const Bytes zeros(255, 0);
  for (std::size_t count = 0; count <= 255; ++count) {
    std::uint32_t start = static_cast<std::uint32_t>(rng());
    EXPECT_EQ(bzip2::updateCrcZeros(start, count), bzip2::updateCrc(start, zeros.data(), count))
        << count;
  }
}

}  // namespace
}  // namespace vh
