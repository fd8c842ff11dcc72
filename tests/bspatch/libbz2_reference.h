// libbz2, the reference bzip2 implementation, as the tests use it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/bytes.h"
#include "support/result.h"

namespace vh::test {

/// `data` compressed by libbz2 at `level` (1..9).
Bytes bz2Compress(ByteView data, int level = 9);

/// What libbz2 decompresses from the stream at the start of `compressed`
/// and from each stream that follows it directly ("BZh" and a level digit
/// after a stream's end), or an error naming its return code, or an error
/// when the output would pass `limit` bytes.
Result<Bytes> bz2Reference(ByteView compressed, std::size_t limit = SIZE_MAX);

/// The mask that a randomised block XORs over its transformed bytes, from
/// libbz2's own table.
Bytes randomMask(std::size_t size);

/// libbz2's checksum table entry for byte `b`.
std::uint32_t libbz2CrcEntry(std::uint8_t b);

/// libbz2's randomisation table entry `i` (0..511).
int libbz2RandomGap(int i);

}  // namespace vh::test
