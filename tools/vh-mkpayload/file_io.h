// Whole-file reads and writes for the tool (Linux only, standard library).
#pragma once

#include <filesystem>

#include "support/bytes.h"
#include "support/result.h"

namespace vh::mkpayload {

/// The whole content of a regular file.
Result<Bytes> readWholeFile(const std::filesystem::path& path);

/// Creates or truncates a file and writes `data` into it.
Status writeWholeFile(const std::filesystem::path& path, ByteView data);

}  // namespace vh::mkpayload
