// Whole file contents are byte strings held in memory.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vh {

/// An owned byte string (a whole file's content).
using Bytes = std::vector<std::uint8_t>;

/// A read-only view of bytes.
using ByteView = std::span<const std::uint8_t>;

/// Views the bytes of a text.
inline ByteView asBytes(std::string_view s) {
  return ByteView(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

/// Views bytes as a text (for comparisons and messages).
inline std::string_view asText(ByteView b) {
  return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
}

}  // namespace vh
