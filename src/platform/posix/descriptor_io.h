// Reading and writing whole buffers through file descriptors, with the
// retries that interrupted system calls need.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "support/bytes.h"

namespace vh::platform::posix {

/// Retries a call that a signal interrupted.
template <class Call>
auto retryOnSignal(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

/// Writes all of `data`; false with errno set on an error.
inline bool writeAll(int fd, ByteView data) {
  while (!data.empty()) {
    const ssize_t n = retryOnSignal([&] { return ::write(fd, data.data(), data.size()); });
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data = data.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

/// Reads into `buffer` until its `size` bytes are filled or the file ends:
/// from the descriptor's position, or from byte `*at` of the file when `at`
/// is given (the position is then left alone). The bytes read, or -1 with
/// errno set.
inline ssize_t readFull(int fd, std::uint8_t* buffer, std::size_t size,
                        const std::uint64_t* at = nullptr) {
  std::size_t used = 0;
  while (used < size) {
    const ssize_t n = retryOnSignal([&] {
      return at != nullptr ? ::pread(fd, buffer + used, size - used, static_cast<off_t>(*at + used))
                           : ::read(fd, buffer + used, size - used);
    });
    if (n < 0) return -1;
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(used);
}

/// Closes a descriptor; false with errno set when the close reports an error.
/// An interrupted close has still released the descriptor on Linux.
inline bool closeFile(int fd) { return ::close(fd) == 0 || errno == EINTR; }

}  // namespace vh::platform::posix
