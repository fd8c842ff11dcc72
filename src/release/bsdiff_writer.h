// Makes BSDIFF40 patches: a 32-byte header and three bzip2 blocks (control
// records, difference bytes, extra bytes).
#pragma once

#include "support/bytes.h"
#include "support/result.h"

namespace vh::release {

/// A BSDIFF40 patch that turns `oldData` into `newData`; its three blocks
/// are bzip2 streams at block size 9. The same inputs give the same bytes.
Result<Bytes> makeBsdiffPatch(ByteView oldData, ByteView newData);

}  // namespace vh::release
