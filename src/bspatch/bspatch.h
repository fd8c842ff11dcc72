// Applies a BSDIFF40 patch to an original file, entirely in memory.
#pragma once

#include "support/bytes.h"
#include "support/result.h"

namespace vh {

/// The new content that `patch` makes from `oldData`, or the format's error:
/// "bad patch data", "bad patch header", "corrupt patch", or the bzip2
/// reader's own text. Touches no file.
Result<Bytes> bspatch(ByteView oldData, ByteView patch);

}  // namespace vh
