#include "platform/win32/wide.h"

#include "platform/win32/windows_api.h"

namespace vh::platform::win32 {

// Both conversions take an int length, so longer texts go in pieces cut
// where no character is split.
namespace {

constexpr std::size_t kPiece = 1 << 24;

// Length of a piece of UTF-8 that ends on a character boundary.
std::size_t utf8Piece(std::string_view s) {
  if (s.size() <= kPiece) return s.size();
  std::size_t n = kPiece;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return n > 0 ? n : kPiece;
}

// Length of a piece of UTF-16 that does not split a surrogate pair.
std::size_t utf16Piece(std::wstring_view s) {
  if (s.size() <= kPiece) return s.size();
  std::size_t n = kPiece;
  if (s[n] >= 0xDC00 && s[n] <= 0xDFFF) --n;
  return n;
}

}  // namespace

std::wstring toWide(std::string_view utf8) {
  std::wstring out;
  while (!utf8.empty()) {
    const std::size_t n = utf8Piece(utf8);
    const int in = static_cast<int>(n);
    const int len = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), in, nullptr, 0);
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(len));
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), in, out.data() + at, len);
    utf8.remove_prefix(n);
  }
  return out;
}

std::string toUtf8(std::wstring_view wide) {
  std::string out;
  while (!wide.empty()) {
    const std::size_t n = utf16Piece(wide);
    const int in = static_cast<int>(n);
    const int len = WideCharToMultiByte(CP_UTF8, 0, wide.data(), in, nullptr, 0, nullptr, nullptr);
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(len));
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), in, out.data() + at, len, nullptr, nullptr);
    wide.remove_prefix(n);
  }
  return out;
}

}  // namespace vh::platform::win32
