#include "platform/win32/busy_file.h"

namespace vh::platform::win32 {

bool worthRetrying(DWORD error, bool held) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return true;
    case ERROR_ACCESS_DENIED:
    case ERROR_DELETE_PENDING:
      return held;
    default:
      return false;
  }
}

namespace {

bool isAccessRefusal(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_DELETE_PENDING;
}

// An open that asks for `access` and shares everything, so that only a
// holder that refuses to share makes it fail; ERROR_SUCCESS or its error.
DWORD openError(const std::wstring& apiPath, DWORD access, bool* deletePending = nullptr) {
  FileHandle file(CreateFileW(
      apiPath.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.valid()) return GetLastError();
  if (deletePending != nullptr) {
    FILE_STANDARD_INFO info;
    *deletePending =
        GetFileInformationByHandleEx(file.get(), FileStandardInfo, &info, sizeof info) &&
        info.DeletePending;
  }
  return ERROR_SUCCESS;
}

}  // namespace

bool heldByAnotherProgram(const std::wstring& apiPath) {
  bool deletePending = false;
  const DWORD error = openError(apiPath, DELETE, &deletePending);
  if (error == ERROR_SUCCESS) return deletePending;
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
  // A file being deleted refuses every open, reading its attributes too,
  // which needs no right that a player lacks on a file they can see; a file
  // the player may not delete lets them be read.
  return isAccessRefusal(error) && isAccessRefusal(openError(apiPath, FILE_READ_ATTRIBUTES));
}

bool refusedByHolder(DWORD error, const std::wstring& apiPath, const std::wstring* otherApiPath) {
  const bool held =
      isAccessRefusal(error) && (heldByAnotherProgram(apiPath) ||
                                 (otherApiPath != nullptr && heldByAnotherProgram(*otherApiPath)));
  return worthRetrying(error, held);
}

bool waitUntilGone(const std::wstring& apiPath) {
  auto present = [&] {
    if (GetFileAttributesW(apiPath.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    const DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
  };
  if (!present()) return true;
  for (DWORD wait : kBusyWaits) {
    Sleep(wait);
    if (!present()) return true;
  }
  return false;
}

}  // namespace vh::platform::win32
