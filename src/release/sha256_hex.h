// Content digests as the manifest writes them.
#pragma once

#include <string>

#include "support/bytes.h"

namespace vh::release {

/// SHA-256 of `data` as 64 lower-case hexadecimal digits.
std::string sha256Hex(ByteView data);

}  // namespace vh::release
