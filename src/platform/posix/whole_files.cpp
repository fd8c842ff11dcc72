// Whole files copied and compared a piece at a time, so that a file of any
// size fits in memory.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/os_error.h"

namespace vh::platform {

Status copyFile(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return posix::osError("open", from, errno);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    const int err = errno;
    ::close(in);
    return posix::osError("open", to, err);
  }
  std::vector<char> buffer(std::size_t{1} << 20);
  Status status;
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      status = posix::osError("read", from, errno);
      break;
    }
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        status = posix::osError("write", to, put < 0 ? errno : EIO);
        break;
      }
      done += put;
    }
    if (!status) break;
  }
  ::close(in);
  if (::close(out) != 0 && errno != EINTR && status) status = posix::osError("close", to, errno);
  return status;
}

namespace {

// Reads until `buffer` is full or the file ends; the bytes read, or -1 with
// errno set.
ssize_t readFull(int fd, std::vector<char>& buffer) {
  std::size_t used = 0;
  while (used < buffer.size()) {
    const ssize_t got = ::read(fd, buffer.data() + used, buffer.size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(used);
}

}  // namespace

Result<bool> sameFileContent(const std::string& a, const std::string& b) {
  const int fdA = ::open(a.c_str(), O_RDONLY | O_CLOEXEC);
  if (fdA < 0) return posix::osError("open", a, errno);
  const int fdB = ::open(b.c_str(), O_RDONLY | O_CLOEXEC);
  if (fdB < 0) {
    const int err = errno;
    ::close(fdA);
    return posix::osError("open", b, err);
  }
  std::vector<char> bufferA(std::size_t{1} << 20), bufferB(bufferA.size());
  Result<bool> same = true;
  for (;;) {
    const ssize_t gotA = readFull(fdA, bufferA);
    if (gotA < 0) {
      same = posix::osError("read", a, errno);
      break;
    }
    const ssize_t gotB = readFull(fdB, bufferB);
    if (gotB < 0) {
      same = posix::osError("read", b, errno);
      break;
    }
    if (gotA != gotB || !std::equal(bufferA.begin(), bufferA.begin() + gotA, bufferB.begin())) {
      same = false;
      break;
    }
    if (gotA == 0) break;
  }
  ::close(fdA);
  ::close(fdB);
  return same;
}

}  // namespace vh::platform
