// The single buffered reader of standard input.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace vh {

/// Reads standard input a line at a time through one 4096-byte buffer; bytes
/// buffered past a line stay for the next read.
class LineReader {
 public:
  explicit LineReader(platform::Console& console) : console_(console) {}

  /// Everything up to and including the next line feed, or up to the end of
  /// input; nothing at the end of input (or on a read error).
  std::optional<std::string> readLine();

 private:
  platform::Console& console_;
  std::array<char, 4096> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

}  // namespace vh
