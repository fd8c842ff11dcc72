#include "gamefs/write_file.h"

namespace vh {

Status writeFile(platform::FileSystem& fs, const std::string& path, ByteView content) {
  const std::string temp = temporaryPathOf(path);
  // A leftover temporary path may be a link pointing outside the game; it is
  // removed as a link and the new file is created exclusively, so nothing is
  // ever written through it.
  (void)fs.remove(temp);
  Status written = fs.writeFile(temp, content, {.exclusive = true, .flush = true});
  if (!written) return written;
  (void)fs.remove(path);  // it may not exist; a failure shows in the rename
  return fs.rename(temp, path);
}

}  // namespace vh
