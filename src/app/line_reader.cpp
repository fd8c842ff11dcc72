/*
 * Assembles each line from console reads: unread bytes lie between begin_ and end_, and a line
 * longer than the buffer grows over several refills.
 */
#include "app/line_reader.h"

#include <algorithm>

namespace vh {

std::optional<std::string> LineReader::readLine() {
  std::string line;
  bool readAny = false;
  while (true) {
    if (begin_ == end_) {
      begin_ = 0;
      end_ = console_.read(buffer_.data(), buffer_.size());
      if (end_ == 0) break;
    }
    readAny = true;
    const char* first = buffer_.data() + begin_;
    const char* last = buffer_.data() + end_;
    const char* newline = std::find(first, last, '\n');
    if (newline != last) {
      line.append(first, newline + 1);
      begin_ += static_cast<std::size_t>(newline + 1 - first);
      return line;
    }
    line.append(first, last);
    begin_ = end_;
  }
  // Input that ends without a line feed still yields its last piece.
  if (!readAny) return std::nullopt;
  return line;
}

}  // namespace vh
