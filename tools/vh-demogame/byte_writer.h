// Little-endian building of binary files.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "support/bytes.h"

namespace vh::demogame {

/// Appends little-endian values to a byte string.
class ByteWriter {
 public:
  /// Bytes written so far.
  std::size_t size() const { return out_.size(); }
  /// The finished content.
  Bytes take() { return std::move(out_); }
  /// The content so far.
  const Bytes& bytes() const { return out_; }

  /// Appends one byte.
  void u8(std::uint32_t v) { out_.push_back(static_cast<std::uint8_t>(v)); }
  /// Appends two bytes, low first.
  void u16(std::uint32_t v) {
    u8(v);
    u8(v >> 8);
  }
  /// Appends four bytes, low first.
  void u32(std::uint32_t v) {
    u16(v);
    u16(v >> 16);
  }
  /// Appends bytes as they are.
  void raw(ByteView b) { out_.insert(out_.end(), b.begin(), b.end()); }
  /// Appends the bytes of a text, without a terminator.
  void text(std::string_view s) { raw(asBytes(s)); }
  /// Appends `n` copies of `value`.
  void fill(std::size_t n, std::uint8_t value = 0) { out_.insert(out_.end(), n, value); }
  /// Pads with `value` up to a multiple of `alignment`.
  void align(std::size_t alignment, std::uint8_t value = 0) {
    fill((alignment - out_.size() % alignment) % alignment, value);
  }
  /// Overwrites four bytes at `pos`, low first.
  void put32(std::size_t pos, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out_[pos + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  }

 private:
  Bytes out_;
};

}  // namespace vh::demogame
