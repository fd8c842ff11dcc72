// Standard output and input as raw bytes.
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

namespace vh::platform {

namespace {

class PosixConsole final : public Console {
 public:
  explicit PosixConsole(int fd) : fd_(fd) {}

  void write(std::string_view utf8) override {
    while (!utf8.empty()) {
      const ssize_t n = ::write(fd_, utf8.data(), utf8.size());
      if (n < 0 && errno == EINTR) continue;
      // Output that can't be written has nowhere else to go.
      if (n <= 0) return;
      utf8.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  std::size_t read(char* buffer, std::size_t size) override {
    if (fd_ != STDOUT_FILENO) return 0;
    for (;;) {
      const ssize_t n = ::read(STDIN_FILENO, buffer, size);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) return 0;
    }
  }

 private:
  int fd_;  // the standard stream written to
};

}  // namespace

Console& realConsole() {
  static PosixConsole console(STDOUT_FILENO);
  return console;
}

Console& errorConsole() {
  static PosixConsole console(STDERR_FILENO);
  return console;
}

unsigned processorCount() {
  const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<unsigned>(count) : 1;
}

bool consoleToItself() { return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1; }

}  // namespace vh::platform
