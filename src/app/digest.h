// The content digest that identifies original and patched files.
#pragma once

#include <string>

#include "support/bytes.h"

namespace vh {

/// SHA-256 of `data` as 64 lower-case hexadecimal characters.
std::string sha(ByteView data);

}  // namespace vh
