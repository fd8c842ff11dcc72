// The SHA256SUMS file that players and antivirus vendors check a release by.
#pragma once

#include <string>
#include <vector>

#include "release/payload_builder.h"
#include "support/result.h"

namespace vh::release {

/// One line per file in the format of `sha256sum`: 64 lower-case hexadecimal
/// digits, two spaces, the name; sorted by name, so the text depends only
/// on the files. Fails only when no digest can be computed.
Result<std::string> sha256Sums(const std::vector<release::PayloadFile>& files);

}  // namespace vh::release
