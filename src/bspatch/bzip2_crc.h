// The CRC-32 that bzip2 keeps per block and per stream (polynomial
// 0x04c11db7, most significant bit first).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vh::bzip2 {

/// Continues a block checksum register over `size` bytes (start with
/// 0xffffffff, invert at the end).
std::uint32_t updateCrc(std::uint32_t crc, const std::uint8_t* data, std::size_t size);

/// Continues a block checksum register over `count` (at most 255) zero
/// bytes in a few operations instead of one step per byte.
std::uint32_t updateCrcZeros(std::uint32_t crc, std::size_t count);

/// Folds a finished block checksum into the stream checksum.
inline std::uint32_t combineCrc(std::uint32_t stream, std::uint32_t block) {
  return ((stream << 1) | (stream >> 31)) ^ block;
}

}  // namespace vh::bzip2
