// bzip2 streams for tests, written field by field: valid ones without any
// library, and shapes that no compressor writes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "support/bytes.h"

namespace vh::test {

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
/// here by sorting rotations), with the checksum of `output`, the bytes it
/// decodes to.
CraftedBlock craftBlock(ByteView content, ByteView output);

/// A stream of the given blocks; the stream checksum is computed from the
/// blocks' checksums unless given.
Bytes craftStream(int level, const std::vector<CraftedBlock>& blocks,
                  std::optional<std::uint32_t> streamCrc = std::nullopt);

/// The block checksum of `data`, computed bit by bit.
std::uint32_t blockChecksum(ByteView data);

/// `data` as a stream of `level` written by the crafting code: run-length
/// coded, split into blocks well below the level's size, transformed by
/// sorting rotations.
Bytes craftCompress(ByteView data, int level = 9);

}  // namespace vh::test
