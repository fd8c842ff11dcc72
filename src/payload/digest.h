// The content digest that identifies original and patched files.
#pragma once

#include <string>

#include "support/bytes.h"
#include "support/result.h"

namespace vh::payload {

/// SHA-256 of `data` as 64 lower-case hexadecimal characters. Fails only
/// when the system's cryptography can't be used, with the text
/// "cannot compute SHA-256 digests: " and the system's reason.
Result<std::string> sha(ByteView data);

}  // namespace vh::payload
