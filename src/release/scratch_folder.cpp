#include "release/scratch_folder.h"

#include "platform/platform.h"

namespace vh::release {

ScratchFolder::ScratchFolder(std::uint64_t bytes)
    : path_(platform::makeScratchFolder("vh-release", bytes)) {}

ScratchFolder::~ScratchFolder() {
  if (path_) (void)platform::realFileSystem().removeTree(*path_);
}

}  // namespace vh::release
