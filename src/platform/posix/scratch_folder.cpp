// Scratch folders: in shared memory when it has room, else under /tmp.
#include <sys/statvfs.h>

#include <cerrno>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/posix/os_error.h"

namespace vh::platform {

namespace {

// Picks a parent folder, with a non-empty TMPDIR going before the check for room, and creates a
// uniquely named folder in it.
std::string parentFor(std::uint64_t bytes) {
  if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') return tmp;
  struct statvfs shm {};
  if (::statvfs("/dev/shm", &shm) == 0 &&
      static_cast<std::uint64_t>(shm.f_bavail) * shm.f_frsize > bytes) {
    return "/dev/shm";
  }
  return "/tmp";
}

}  // namespace

Result<std::string> makeScratchFolder(std::string_view prefix, std::uint64_t bytes) {
  std::string pattern = parentFor(bytes) + '/';
  pattern.append(prefix);
  pattern += "-XXXXXX";
  // mkdtemp replaces the six X's in place, so after success pattern itself holds the new folder's
  // path.
  if (::mkdtemp(pattern.data()) == nullptr) return posix::osError("mkdir", pattern, errno);
  return pattern;
}

}  // namespace vh::platform
