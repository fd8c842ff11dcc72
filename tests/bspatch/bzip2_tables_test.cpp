// The decoder's format tables against libbz2's own.
#include <gtest/gtest.h>

#include <random>

#include "bspatch/bzip2_crc.h"
#include "bspatch/bzip2_rand.h"
#include "bzip2_craft.h"
#include "libbz2_reference.h"

namespace vh {
namespace {

// The register starts at all ones and is inverted at the end. Each byte is mixed in at the top
// eight bits, since bzip2 checksums run from the most significant bit down.
std::uint32_t libbz2Checksum(ByteView data) {
  std::uint32_t crc = 0xffffffffu;
  for (std::uint8_t b : data)
    crc = (crc << 8) ^ test::libbz2CrcEntry(static_cast<std::uint8_t>((crc >> 24) ^ b));
  return ~crc;
}

TEST(Bzip2Tables, RandomisationTableMatchesLibbz2) {
  for (int i = 0; i < 512; ++i) EXPECT_EQ(bzip2::kRandomGaps[i], test::libbz2RandomGap(i)) << i;
}

TEST(Bzip2Tables, SlicedChecksumMatchesLibbz2ForEveryLengthAndSplit) {
  std::mt19937 rng(1);
  Bytes data(300);
  for (auto& b : data) b = static_cast<std::uint8_t>(rng());
  for (std::size_t len = 0; len <= data.size(); ++len) {
    std::size_t split = len / 3;
    // updateCrc takes and returns the register before the final inversion, so the second call can
    // carry on from the first. At length 8 the parts are 2 and 6 bytes; below 3 the first part is
    // empty.
    std::uint32_t crc = bzip2::updateCrc(0xffffffffu, data.data(), split);
    crc = bzip2::updateCrc(crc, data.data() + split, len - split);
    ASSERT_EQ(~crc, libbz2Checksum(ByteView(data).first(len))) << len;
    // The crafting code's own checksum, used in streams made without libbz2.
    ASSERT_EQ(test::blockChecksum(ByteView(data).first(len)),
              libbz2Checksum(ByteView(data).first(len)));
  }
}

TEST(Bzip2Tables, ZeroRunShortcutEqualsByteByByte) {
  std::mt19937 rng(2);
  const Bytes zeros(255, 0);
  for (std::size_t count = 0; count <= 255; ++count) {
    // A new random register for each count, as a run of zeros can begin anywhere in a checksum.
    std::uint32_t start = static_cast<std::uint32_t>(rng());
    EXPECT_EQ(bzip2::updateCrcZeros(start, count), bzip2::updateCrc(start, zeros.data(), count))
        << count;
  }
}

}  // namespace
}  // namespace vh
