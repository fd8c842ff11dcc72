// Reads a byte range as a stream of bits, most significant bit first, the
// way bzip2 packs its fields.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "support/bytes.h"

namespace vh::bzip2 {

/// A 64-bit buffered bit reader; past the end of its range it delivers zero
/// bits and remembers that it did, so callers test `overrun()` at checkpoints
/// instead of on every bit.
class BitReader {
 public:
  /// Reads `data` from its first bit.
  explicit BitReader(ByteView data)
      : begin_(data.data()), pos_(data.data()), end_(data.data() + data.size()) {}

  /// Makes at least 56 bits available in the buffer.
  void refill() {
    if (end_ - pos_ >= 8) {
      std::uint64_t word;
      std::memcpy(&word, pos_, 8);
      // Bits of bytes not yet counted land below the valid ones; a later
      // refill ORs the very same bits there again, so they do no harm.
      buf_ |= bigEndian(word) >> count_;
      pos_ += (63 - count_) >> 3;
      count_ |= 56;
    } else {
      refillTail();
    }
  }

  /// Number of bits in the buffer.
  int available() const { return count_; }

  /// The next `n` bits (1..32) without consuming them; needs `available() >= n`.
  std::uint32_t peek(int n) const { return static_cast<std::uint32_t>(buf_ >> (64 - n)); }

  /// Consumes `n` bits (0..32); needs `available() >= n`.
  void skip(int n) {
    buf_ <<= n;
    count_ -= n;
  }

  /// Reads the next `n` bits (1..32) as an unsigned number.
  std::uint32_t bits(int n) {
    if (count_ < n) refill();
    std::uint32_t v = peek(n);
    skip(n);
    return v;
  }

  /// Whether bits beyond the end of the range have been consumed.
  bool overrun() const { return count_ < padBits_; }

  /// Skips the rest of a partly used byte, so that the next bit read is the
  /// first bit of a byte.
  void alignToByte() {
    if (count_ % 8 != 0) skip(count_ % 8);
  }

  /// Bytes of the range not consumed yet, a partly used byte counting as used.
  std::size_t bytesLeft() const {
    const std::size_t used = bytesConsumed();
    const auto size = static_cast<std::size_t>(end_ - begin_);
    return used < size ? size - used : 0;
  }

  /// Bytes of the range consumed so far, a partly used last byte included.
  std::size_t bytesConsumed() const {
    std::int64_t bitsUsed = (pos_ - begin_) * 8 + padBits_ - count_;
    return static_cast<std::size_t>((bitsUsed + 7) / 8);
  }

 private:
  static std::uint64_t bigEndian(std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::little) {
      return __builtin_bswap64(v);
    } else {
      return v;
    }
  }

  void refillTail() {
    while (count_ <= 56) {
      if (pos_ < end_) {
        buf_ |= static_cast<std::uint64_t>(*pos_++) << (56 - count_);
      } else {
        padBits_ += 8;
      }
      count_ += 8;
    }
  }

  const std::uint8_t* begin_;
  const std::uint8_t* pos_;
  const std::uint8_t* end_;
  std::uint64_t buf_ = 0;
  int count_ = 0;
  std::int64_t padBits_ = 0;
};

}  // namespace vh::bzip2
