// Writes the manifest: a JSON array with one object per row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vh::release {

/// One row as the patcher reads it back.
struct ManifestRow {
  std::string target;
  std::string source;
  std::string patch;
  std::string srcSha;
  std::string dstSha;
  std::int64_t dstSize = 0;
};

/// The manifest's text: rows in the given order, one key per line, keys in
/// the order target, source, patch, srcSha, dstSha, dstSize; ends with a
/// line feed. Texts must be valid UTF-8; they are written as they are.
std::string manifestJson(const std::vector<ManifestRow>& rows);

}  // namespace vh::release
