// The manifest: which game files the patch produces and how to recognise
// them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/result.h"

namespace vh {

/// One manifest row. A row is in place when Target equals Source byte for
/// byte, derived otherwise.
struct entry {
  std::string Target;
  std::string Source;
  std::string Patch;
  std::string SrcSha;
  std::string DstSha;
  std::int64_t DstSize = 0;

  bool inPlace() const { return Target == Source; }
  bool operator==(const entry&) const = default;
};

/// Decodes the manifest's JSON text into its rows, in order.
Result<std::vector<entry>> decodeManifest(ByteView json);

/// The manifest's text, as the release tool writes it: rows in the given
/// order, one key per line, keys in the order target, source, patch, srcSha,
/// dstSha, dstSize; ends with a line feed. Texts must be valid UTF-8; they
/// are written as they are, with quotes, backslashes and control characters
/// escaped. decodeManifest reads the rows back.
std::string encodeManifest(const std::vector<entry>& rows);

}  // namespace vh
