#include "platform/win32/may_change.h"

#include "platform/path.h"
#include "platform/win32/api_path.h"
#include "platform/win32/busy_file.h"

namespace vh::platform::win32 {

Refusal refusalOf(DWORD error, bool held) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
      return held ? Refusal::None : Refusal::Rights;
    case ERROR_WRITE_PROTECT:
      return Refusal::ReadOnly;
    default:
      return Refusal::None;
  }
}

Refusal mayWriteIn(const std::string& folder) {
  const std::wstring probe = apiPath(joinPath(
      folder, "VH-Multilingual-probe-" + std::to_string(GetCurrentProcessId()) + ".vhtmp"));
  // Deleted when its handle closes, by the system even if this process
  // ends first: the probe can't be left behind. Asking for the right to
  // delete it tests the removal too.
  FileHandle file(CreateFileW(probe.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  if (file.valid()) return Refusal::None;
  return refusalOf(GetLastError(), false);
}

Refusal mayRemove(const std::string& path) {
  const std::wstring wide = apiPath(path);
  // Only the right to delete: a read-only mark, which the removal clears,
  // does not stop this open. Sharing everything, so that another program
  // holding the file makes no difference.
  FileHandle file(CreateFileW(
      wide.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (file.valid()) return Refusal::None;
  const DWORD error = GetLastError();
  return refusalOf(error, error == ERROR_ACCESS_DENIED && heldByAnotherProgram(wide));
}

}  // namespace vh::platform::win32
