/*
 * Asks the file system about the paths in list order and stops at the first one held; an empty
 * list succeeds.
 */
#include "app/files_in_use.h"

#include "app/session.h"

namespace vh {

Status checkNoneInUse(platform::FileSystem& fs, const std::vector<FileToChange>& files) {
  for (const FileToChange& file : files) {
    if (fs.inUse(file.path)) {
      return Error{nothingChanged(
          file.name +
          " is in use by another program (is the game running?). Close it and run this program "
          "again.")};
    }
  }
  return {};
}

}  // namespace vh
