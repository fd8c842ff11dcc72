#include "bspatch/huffman_table.h"

#include <algorithm>

namespace vh::bzip2 {

void HuffmanTable::build(const std::uint8_t* lengths, int alphabetSize) {
  alphabetSize_ = alphabetSize;
  minLength_ = kMaxCodeLength;
  maxLength_ = 1;
  for (int i = 0; i < alphabetSize; ++i) {
    minLength_ = std::min<int>(minLength_, lengths[i]);
    maxLength_ = std::max<int>(maxLength_, lengths[i]);
  }

  // Symbols sorted by code length, then by value: the canonical order.
  int next = 0;
  for (int len = minLength_; len <= maxLength_; ++len) {
    for (int s = 0; s < alphabetSize; ++s) {
      if (lengths[s] == len) perm_[next++] = static_cast<std::uint16_t>(s);
    }
  }

  std::int64_t count[kMaxCodeLength + 2] = {};
  for (int s = 0; s < alphabetSize; ++s) ++count[lengths[s]];
  std::fill(std::begin(limit_), std::end(limit_), 0);
  std::fill(std::begin(base_), std::end(base_), 0);
  // limit_[len]: largest code value of that length; base_[len]: what to
  // subtract from a code value to index perm_.
  std::int64_t code = 0;
  std::int64_t firstIndex = 0;
  for (int len = minLength_; len <= maxLength_; ++len) {
    code += count[len];
    limit_[len] = code - 1;
    base_[len] = code - count[len] - firstIndex;
    firstIndex += count[len];
    code <<= 1;
  }

  // A pattern of kLookupBits bits decodes at the first length whose limit
  // it does not exceed; those bounds rise with the length, so the patterns
  // fall into consecutive ranges, one per length.
  std::uint32_t pattern = 0;
  const std::uint32_t patterns = 1u << kLookupBits;
  for (int len = minLength_; len <= std::min(maxLength_, kLookupBits); ++len) {
    std::int64_t bound = (limit_[len] + 1) << (kLookupBits - len);
    std::uint32_t end = static_cast<std::uint32_t>(std::min<std::int64_t>(bound, patterns));
    for (; pattern < end; ++pattern) {
      std::int64_t index = (pattern >> (kLookupBits - len)) - base_[len];
      lookup_[pattern] = (index >= 0 && index < alphabetSize)
                             ? static_cast<std::uint16_t>(perm_[index] << kLengthBits | len)
                             : 0;
    }
  }
  std::fill(lookup_ + pattern, lookup_ + patterns, std::uint16_t{0});
}

int HuffmanTable::decodeLong(BitReader& bits) const {
  std::uint32_t window = bits.peek(kMaxCodeLength);
  for (int len = minLength_; len <= maxLength_; ++len) {
    std::int64_t value = window >> (kMaxCodeLength - len);
    if (value <= limit_[len]) {
      std::int64_t index = value - base_[len];
      if (index < 0 || index >= alphabetSize_) return -1;
      bits.skip(len);
      return perm_[index];
    }
  }
  return -1;
}

}  // namespace vh::bzip2
