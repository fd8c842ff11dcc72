// The running executable's path and the environment.
#include "platform/platform.h"
#include "platform/win32/api_path.h"
#include "platform/win32/system_message.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace vh::platform {

Result<std::string> executablePath() {
  // The path can exceed MAX_PATH; the call truncates silently to the buffer,
  // so the buffer grows until the path fits with room to spare.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD len = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (len == 0) return Error{win32::systemMessage(GetLastError())};
    if (len < buffer.size()) {
      buffer.resize(len);
      return win32::displayPath(buffer);
    }
    if (buffer.size() >= 32768 * 2) return Error{win32::systemMessage(ERROR_INSUFFICIENT_BUFFER)};
    buffer.resize(buffer.size() * 2);
  }
}

std::optional<std::string> getEnv(const std::string& name) {
  const std::wstring wideName = win32::toWide(name);
  std::wstring value(256, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD len =
        GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (len == 0) {
      // 0 is also the length of a variable that is set but empty.
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (len < value.size()) {
      value.resize(len);
      return win32::toUtf8(value);
    }
    value.resize(len);  // the size it needs, its terminator included
  }
}

}  // namespace vh::platform
