// The release file: the manifest's rows, in order, as the release maker
// writes them.
//
// One row per line: "TARGET" for a file patched in place, or
// "TARGET <- SOURCE" for a file derived from another one. Paths are relative
// to the game folder with "/" between elements. Blank lines and lines whose
// first non-blank character is "#" are ignored; spaces around the parts and
// a carriage return at the end of a line are too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace vh::release {

/// One row of the release: the file produced and the original it comes from
/// (equal for an in-place row).
struct ReleaseRow {
  std::string target;
  std::string source;
  int line = 0;  ///< line number in the release file, for messages

  bool inPlace() const { return target == source; }
};

/// The rows of a release file's text, or the first line that is not a row.
Result<std::vector<ReleaseRow>> parseReleaseFile(std::string_view text);

/// Why `path` cannot be a manifest path, or an empty text if it can.
std::string manifestPathProblem(std::string_view path);

}  // namespace vh::release
