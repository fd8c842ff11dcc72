/*
 * Compresses patch blocks at level 9 with libbz2 itself.
 */
#include "libbz2_reference.h"
#include "patch_maker.h"

namespace vh::test {

Bytes compressBlock(ByteView data) { return bz2Compress(data, 9); }

}  // namespace vh::test
