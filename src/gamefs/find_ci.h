// Finding game files whatever the letter case of their names on disk.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace vh {

/// Where findCI found a path; `path` is empty when `found` is false.
struct FoundPath {
  std::string path;
  bool found = false;
};

/// Resolves a "/"-separated manifest path under `base`, matching each element
/// to the first folder entry (in byte order) equal to it under simple case
/// folding. The result is `base` joined with the on-disk names. Every failure,
/// a folder that cannot be listed included, gives not found.
FoundPath findCI(platform::FileSystem& fs, std::string_view base, std::string_view relative);

}  // namespace vh
