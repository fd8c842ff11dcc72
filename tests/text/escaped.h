// Test names that show every byte of a text safely.
#pragma once

#include <ostream>
#include <string_view>

namespace vh::text {

// Shows a text's printable ASCII as it is and every other byte as \xHH.
inline void printEscaped(std::string_view s, std::ostream* os) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  *os << '"';
  for (const char ch : s) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      *os << ch;
    } else {
      *os << "\\x" << kDigits[b >> 4] << kDigits[b & 15];
    }
  }
  *os << '"';
}

}  // namespace vh::text
