// Scratch folders in the user's temporary folder.
#include "platform/platform.h"
#include "platform/win32/api_path.h"
#include "platform/win32/system_message.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace vh::platform {

namespace {

// The temporary folder as GetTempPathW finds it: TMP, TEMP, the user's
// profile, the Windows folder.
Result<std::string> temporaryFolder() {
  std::wstring buffer(MAX_PATH + 1, L'\0');
  for (;;) {
    const DWORD len = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (len == 0) return Error{"mkdir %TEMP%: " + win32::systemMessage(GetLastError())};
    if (len < buffer.size()) {
      buffer.resize(len);
      return win32::toUtf8(buffer);
    }
    buffer.resize(len + 1);
  }
}

}  // namespace

Result<std::string> makeScratchFolder(std::string_view prefix, std::uint64_t /*bytes*/) {
  std::string parent;
  if (std::optional<std::string> tmp = getEnv("TMPDIR"); tmp && !tmp->empty()) {
    parent = *tmp;
  } else {
    auto found = temporaryFolder();
    if (!found) return found.error();
    parent = *found;
  }
  if (!parent.empty() && parent.back() != '\\' && parent.back() != '/') parent += '\\';
  // A name that nobody else holds: tried with a counter mixed into the time
  // and the process id until one is new.
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::uint64_t seed = GetTickCount64() * 6364136223846793005ULL + GetCurrentProcessId();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = parent;
    path.append(prefix);
    path += '-';
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    for (int i = 0; i < 6; ++i) path += kDigits[(seed >> (16 + 5 * i)) % 36];
    if (CreateDirectoryW(win32::apiPath(path).c_str(), nullptr)) return path;
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS) return win32::pathError("mkdir", path, error);
  }
  return win32::pathError("mkdir", parent, ERROR_ALREADY_EXISTS);
}

}  // namespace vh::platform
