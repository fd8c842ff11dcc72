// One-shot bzip2 compression for the blocks of a BSDIFF40 patch.
#pragma once

#include "support/bytes.h"
#include "support/result.h"

namespace vh::release {

/// `data` as one bzip2 stream at block size 9 (the same bytes every time).
Result<Bytes> bzip2Compress(ByteView data);

}  // namespace vh::release
