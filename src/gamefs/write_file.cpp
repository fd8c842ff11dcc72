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
  // The rename replaces the old file in one step, with nothing removed
  // before it: should it fail, the old file is still there, and the complete
  // new content waits beside it.
  return fs.rename(temp, path);
}

}  // namespace vh
