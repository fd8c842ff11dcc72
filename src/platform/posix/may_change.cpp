#include "platform/posix/may_change.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/path.h"
#include "platform/posix/descriptor_io.h"

namespace vh::platform::posix {

Refusal refusalOf(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return Refusal::Rights;
    case EROFS:
      return Refusal::ReadOnly;
    default:
      return Refusal::None;
  }
}

Refusal mayWriteIn(const std::string& folder) {
  // An unnamed file, where the file system has them, can never be left
  // behind; it needs the same rights as a named one.
  int fd =
      retryOnSignal([&] { return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600); });
  if (fd >= 0) {
    ::close(fd);
    return Refusal::None;
  }
  // Kernels and file systems without unnamed files say so in these ways.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return refusalOf(errno);
  const std::string probe = joinPath(
      folder, "VH-Multilingual-probe-" + std::to_string(static_cast<long>(::getpid())) + ".vhtmp");
  fd = retryOnSignal([&] {
    return ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  });
  if (fd < 0) return refusalOf(errno);
  ::close(fd);
  return ::unlink(probe.c_str()) == 0 ? Refusal::None : refusalOf(errno);
}

Refusal mayRemove(const std::string& path) {
  struct stat file {};
  if (::lstat(path.c_str(), &file) != 0) return Refusal::None;
  const std::string folder = dirPart(path);
  if (Refusal refused = mayWriteIn(folder); refused != Refusal::None) return refused;
  struct stat dir {};
  const uid_t self = ::geteuid();
  if (::stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) != 0 && self != 0 &&
      file.st_uid != self && dir.st_uid != self) {
    return Refusal::Rights;
  }
  return Refusal::None;
}

}  // namespace vh::platform::posix
