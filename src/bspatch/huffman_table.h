// Decoding tables for one of a bzip2 block's Huffman code groups.
#pragma once

#include <cstdint>

#include "bspatch/bit_reader.h"

namespace vh::bzip2 {

/// Longest code length the format allows.
inline constexpr int kMaxCodeLength = 20;
/// Largest alphabet: 256 byte values, two run symbols, end of block, less one.
inline constexpr int kMaxAlphabet = 258;

/// One code group's decoder: a direct look-up on the next kLookupBits bits
/// for short codes, and the canonical limit/base walk for longer ones. Codes
/// whose lengths over-fill the code space decode as the reference decoder
/// does; patterns that it maps outside the alphabet are errors.
class HuffmanTable {
 public:
  /// Bits resolved by one look-up.
  static constexpr int kLookupBits = 10;
  /// Bits that must be available in the reader before `decode`.
  static constexpr int kNeedBits = kMaxCodeLength;

  /// Builds the table from one length (1..20) per symbol.
  void build(const std::uint8_t* lengths, int alphabetSize);

  /// Decodes one symbol, or returns -1 for a bit pattern that is no symbol.
  int decode(BitReader& bits) const {
    std::uint16_t entry = lookup_[bits.peek(kLookupBits)];
    if (entry & kLengthMask) {
      bits.skip(entry & kLengthMask);
      return entry >> kLengthBits;
    }
    return decodeLong(bits);
  }

 private:
  static constexpr int kLengthBits = 5;
  static constexpr std::uint16_t kLengthMask = (1u << kLengthBits) - 1;

  int decodeLong(BitReader& bits) const;

  // Entry: symbol << kLengthBits | code length; length 0 sends the pattern
  // to decodeLong.
  std::uint16_t lookup_[1u << kLookupBits];
  std::int64_t limit_[kMaxCodeLength + 2];
  std::int64_t base_[kMaxCodeLength + 2];
  std::uint16_t perm_[kMaxAlphabet];
  int minLength_ = 0;
  int maxLength_ = 0;
  int alphabetSize_ = 0;
};

}  // namespace vh::bzip2
