// Whole files copied and compared a piece at a time, so that a file of any
// size fits in memory.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/platform.h"
#include "platform/posix/descriptor_io.h"
#include "platform/posix/os_error.h"

namespace vh::platform {

// Copies one file over another and compares two files, each through buffers of 1 MiB. Both
// functions open their two files first, loop until the end, a failure or a difference, and close
// both descriptors on the way out. The first failure is the one reported.
Status copyFile(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return posix::osError("open", from, errno);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    // Saved first, since close may overwrite errno.
    const int err = errno;
    ::close(in);
    return posix::osError("open", to, err);
  }
  Bytes buffer(std::size_t{1} << 20);
  Status status;
  for (;;) {
    const ssize_t got =
        posix::retryOnSignal([&] { return ::read(in, buffer.data(), buffer.size()); });
    if (got < 0) {
      status = posix::osError("read", from, errno);
      break;
    }
    if (got == 0) break;
    if (!posix::writeAll(out, ByteView(buffer.data(), static_cast<std::size_t>(got)))) {
      status = posix::osError("write", to, errno);
      break;
    }
  }
  ::close(in);
  // A close can report a write that failed late, so it counts as a failure of the copy, but it
  // doesn't replace an earlier error.
  if (!posix::closeFile(out) && status) status = posix::osError("close", to, errno);
  return status;
}

Result<bool> sameFileContent(const std::string& a, const std::string& b) {
  const int fdA = ::open(a.c_str(), O_RDONLY | O_CLOEXEC);
  if (fdA < 0) return posix::osError("open", a, errno);
  const int fdB = ::open(b.c_str(), O_RDONLY | O_CLOEXEC);
  if (fdB < 0) {
    const int err = errno;
    ::close(fdA);
    return posix::osError("open", b, err);
  }
  Bytes bufferA(std::size_t{1} << 20), bufferB(bufferA.size());
  Result<bool> same = true;
  for (;;) {
    const ssize_t gotA = posix::readFull(fdA, bufferA.data(), bufferA.size());
    if (gotA < 0) {
      same = posix::osError("read", a, errno);
      break;
    }
    // readFull comes up short only at a file's end, so both buffers hold the same stretch of their
    // files. A plain read could return fewer bytes for one file and make equal files look
    // different.
    const ssize_t gotB = posix::readFull(fdB, bufferB.data(), bufferB.size());
    if (gotB < 0) {
      same = posix::osError("read", b, errno);
      break;
    }
    if (gotA != gotB || !std::equal(bufferA.begin(), bufferA.begin() + gotA, bufferB.begin())) {
      same = false;
      break;
    }
    // The counts are equal here, so zero means that both files ended together.
    if (gotA == 0) break;
  }
  ::close(fdA);
  ::close(fdB);
  return same;
}

}  // namespace vh::platform
