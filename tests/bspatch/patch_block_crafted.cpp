/*
 * Compresses patch blocks at level 9 with the crafting code.
 */
#include "bzip2_craft.h"
#include "patch_maker.h"

namespace vh::test {

Bytes compressBlock(ByteView data) { return craftCompress(data, 9); }

}  // namespace vh::test
