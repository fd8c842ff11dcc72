// This tool runs only on Linux, so it asks POSIX directly.
#include "scratch_folder.h"

#include <stdlib.h>
#include <sys/statvfs.h>

#include <string>

namespace vh::release {

namespace fs = std::filesystem;

namespace {

// A TMPDIR that is set and not empty wins whatever its free space; `bytes` matters only for
// /dev/shm.
std::string parentFor(std::uintmax_t bytes) {
  if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') return tmp;
  struct statvfs shm;
  // Free space is blocks times block size: 1000 blocks of 4096 give 4096000 bytes. The cast widens
  // before multiplying.
  if (statvfs("/dev/shm", &shm) == 0 &&
      static_cast<std::uintmax_t>(shm.f_bavail) * shm.f_frsize > bytes) {
    return "/dev/shm";
  }
  return "/tmp";
}

}  // namespace

ScratchFolder::ScratchFolder(std::uintmax_t bytes) {
  std::string pattern = parentFor(bytes) + "/vh-release-XXXXXX";
  // mkdtemp replaces the X's inside pattern itself, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // Taking an error code keeps remove_all from throwing filesystem errors out of the destructor.
  std::error_code ignored;
  if (!path_.empty()) fs::remove_all(path_, ignored);
}

std::uintmax_t folderSize(const fs::path& folder) {
  std::uintmax_t total = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) total += it->file_size(ec);
  }
  return total;
}

}  // namespace vh::release
