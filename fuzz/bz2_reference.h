// libbz2 as the reference decoder for the fuzz targets.
#pragma once

#include <cstddef>
#include <optional>

#include "support/bytes.h"

namespace vh::fuzz {

/// What libbz2 decompresses from the stream at the start of `compressed`:
/// nothing if it fails or if the output would pass `limit` bytes.
std::optional<Bytes> bz2Reference(ByteView compressed, std::size_t limit);

/// `data` compressed by libbz2 at `level`.
Bytes bz2Compress(ByteView data, int level);

}  // namespace vh::fuzz
