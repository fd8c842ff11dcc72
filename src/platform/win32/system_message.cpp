/*
 * Turns Win32 error codes into readable text. systemMessage asks formatMessage for US English,
 * then for the default language, and falls back to the number. pathError puts the operation and
 * path in front of that result.
 */
#include "platform/win32/system_message.h"

#include "platform/win32/wide.h"

namespace vh::platform::win32 {

namespace {

// The message in one language, or "" when the system has none in it.
std::wstring formatMessage(DWORD code, DWORD language) {
  wchar_t* buffer = nullptr;
  // Inserts stay unexpanded because no arguments are passed for placeholders such as %1.
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  // The call allocates the buffer and stores its address through the cast pointer, so LocalFree
  // must release it after the copy.
  const DWORD len = FormatMessageW(flags, nullptr, code, language,
                                   reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text;
  if (len > 0 && buffer != nullptr) text.assign(buffer, len);
  if (buffer != nullptr) LocalFree(buffer);
  return text;
}

}  // namespace

std::string systemMessage(DWORD code) {
  std::wstring text = formatMessage(code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  if (text.empty()) text = formatMessage(code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT));
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
  // A code without text, say 99999, gives "Windows error 99999".
  if (text.empty()) return "Windows error " + std::to_string(code);
  return toUtf8(text);
}

Error pathError(std::string_view op, std::string_view path, DWORD code) {
  std::string text(op);
  text += ' ';
  text += path;
  text += ": ";
  text += systemMessage(code);
  return Error{std::move(text)};
}

}  // namespace vh::platform::win32
