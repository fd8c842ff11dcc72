// Puts a finished payload on disk as one folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "payload_builder.h"
#include "support/result.h"

namespace vh::mkpayload {

/// Why `folder` cannot receive a payload (it exists and is not an empty
/// folder), or an empty text if it can.
std::string outputFolderProblem(const std::filesystem::path& folder);

/// Writes the files into a fresh folder beside `folder` and then renames it
/// to `folder`, so that a failure never leaves a half-written payload there.
Status writePayloadFolder(const std::vector<PayloadFile>& files,
                          const std::filesystem::path& folder);

}  // namespace vh::mkpayload
