// The test a run makes before its first change: no file it will replace or
// remove is held by another program (the game itself, most often).
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/result.h"

namespace vh {

/// A file a run will replace or remove: the name shown (its manifest path)
/// and its path on disk.
struct FileToChange {
  std::string name;
  std::string path;
};

/// Success, or the whole message for the first of `files` that another
/// program holds.
Status checkNoneInUse(platform::FileSystem& fs, const std::vector<FileToChange>& files);

}  // namespace vh
