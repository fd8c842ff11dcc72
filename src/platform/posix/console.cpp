// Standard output and input as raw bytes.
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

namespace vh::platform {

namespace {

class PosixConsole final : public Console {
 public:
  void write(std::string_view utf8) override {
    while (!utf8.empty()) {
      const ssize_t n = ::write(STDOUT_FILENO, utf8.data(), utf8.size());
      if (n < 0 && errno == EINTR) continue;
      // Output that can't be written has nowhere else to go.
      if (n <= 0) return;
      utf8.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  std::size_t read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t n = ::read(STDIN_FILENO, buffer, size);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) return 0;
    }
  }
};

}  // namespace

Console& realConsole() {
  static PosixConsole console;
  return console;
}

bool standardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace vh::platform
