// A console whose input is a given text and whose output is kept.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace vh::test {

class StringConsole : public platform::Console {
 public:
  explicit StringConsole(std::string input = "", std::size_t chunk = 1 << 20)
      : input_(std::move(input)), chunk_(chunk) {}

  std::string output;

  void write(std::string_view utf8) override { output.append(utf8); }
  std::size_t read(char* buffer, std::size_t size) override {
    std::size_t n = std::min({size, chunk_, input_.size() - offset_});
    std::memcpy(buffer, input_.data() + offset_, n);
    offset_ += n;
    return n;
  }

 private:
  std::string input_;
  std::size_t chunk_;
  std::size_t offset_ = 0;
};

}  // namespace vh::test
