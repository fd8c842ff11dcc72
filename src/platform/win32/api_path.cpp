#include "platform/win32/api_path.h"

#include <algorithm>

#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace vh::platform::win32 {

namespace {

constexpr std::wstring_view kVerbatim = L"\\\\?\\";
constexpr std::wstring_view kVerbatimUnc = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevice = L"\\\\.\\";

bool startsWith(std::wstring_view s, std::wstring_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The absolute form that the system itself would use for the path; "" if
// the system can't make one.
std::wstring fullPath(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD len =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (len == 0) return {};
    if (len < full.size()) {
      full.resize(len);
      return full;
    }
    full.resize(len);
  }
}

}  // namespace

std::wstring apiPath(std::string_view path) {
  std::wstring wide = toWide(path);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  // Already in a form the system takes verbatim, or empty (which the API
  // call itself rejects with the system's own message).
  if (wide.empty() || startsWith(wide, kVerbatim) || startsWith(wide, kDevice)) return wide;
  std::wstring full = fullPath(wide);
  if (full.empty() || startsWith(full, kDevice)) return wide;
  if (startsWith(full, L"\\\\")) return std::wstring(kVerbatimUnc) + full.substr(2);
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\')
    return std::wstring(kVerbatim) + full;
  return full;
}

std::string displayPath(std::wstring_view path) {
  if (startsWith(path, kVerbatimUnc)) return "\\\\" + toUtf8(path.substr(kVerbatimUnc.size()));
  if (startsWith(path, kVerbatim)) return toUtf8(path.substr(kVerbatim.size()));
  return toUtf8(path);
}

}  // namespace vh::platform::win32
