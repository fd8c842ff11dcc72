// Hand-made BSDIFF40 patches for tests.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "support/bytes.h"

namespace vh::test {

/// A block compressed for a hand-made patch: by libbz2 where the build has
/// it, else by the crafting code (bzip2_craft.h).
Bytes compressBlock(ByteView data);

/// The format's 8-byte integer (sign and magnitude, little-endian).
Bytes encodeInt(std::int64_t value);

/// A control block's uncompressed records: (addLen, copyLen, seek) each.
Bytes records(std::initializer_list<std::initializer_list<std::int64_t>> rows);

/// A patch from three already-compressed blocks, with the header's lengths
/// taken from the blocks.
Bytes patchOf(std::int64_t newSize, ByteView ctrl, ByteView diff, ByteView extra);

/// A patch whose header fields are given raw, followed by `body`.
Bytes patchWithHeader(ByteView ctrlLen, ByteView diffLen, ByteView newSize, ByteView body);

}  // namespace vh::test
