#include "app/files_in_use.h"

namespace vh {

Status checkNoneInUse(platform::FileSystem& fs, const std::vector<FileToChange>& files) {
  for (const FileToChange& file : files) {
    if (fs.inUse(file.path)) {
      return Error{file.name +
                   " is in use by another program (is the game running?). Close it and run this "
                   "program again.\nNothing was changed."};
    }
  }
  return {};
}

}  // namespace vh
