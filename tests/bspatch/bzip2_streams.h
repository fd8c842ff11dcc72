// bzip2 streams for tests: made and read by libbz2 (the reference), or
// crafted field by field to reach shapes that no compressor writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/result.h"

namespace vh::test {

/// `data` compressed by libbz2 at `level` (1..9).
Bytes bz2Compress(ByteView data, int level = 9);

/// What libbz2 decompresses from the stream at the start of `compressed`,
/// or an error naming its return code.
Result<Bytes> bz2Reference(ByteView compressed);

/// One block, written field by field; every code is 9 bits long.
struct CraftedBlock {
  std::vector<std::uint8_t> used;  // byte values in use, ascending
  std::vector<int> symbols;        // RUNA 0, RUNB 1, MTF position + 1, end of block last
  std::uint32_t origin = 0;
  std::uint32_t crc = 0;
  bool randomised = false;
  int groups = 2;
  std::optional<int> selectorCount;  // default: one per 50 symbols
  int selectorValue = 0;             // each selector's unary value
  int startLength = 9;               // each group's 5-bit first length
  int firstSymbolLength = 9;         // walked to from startLength
};

/// The block that holds `content` before run-length decoding (transformed
/// here by sorting rotations, so keep it small), with the checksum of
/// `output`, the bytes it decodes to.
CraftedBlock craftBlock(ByteView content, ByteView output);

/// A stream of the given blocks; the stream checksum is computed from the
/// blocks' checksums unless given.
Bytes craftStream(int level, const std::vector<CraftedBlock>& blocks,
                  std::optional<std::uint32_t> streamCrc = std::nullopt);

/// The block checksum of `data`, as libbz2's own table computes it.
std::uint32_t referenceCrc(ByteView data);

/// The mask that a randomised block XORs over its transformed bytes, from
/// libbz2's own table.
Bytes randomMask(std::size_t size);

}  // namespace vh::test
