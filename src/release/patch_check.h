// Proof that a patch rebuilds its target, made with the patcher's own engine.
#pragma once

#include <string_view>

#include "support/bytes.h"
#include "support/result.h"

namespace vh::release {

/// Applies `patch` to `source` with the patcher's engine and checks that the
/// result's SHA-256 is `expectedSha` (lower-case hexadecimal).
Status checkPatch(ByteView source, ByteView patch, std::string_view expectedSha);

}  // namespace vh::release
