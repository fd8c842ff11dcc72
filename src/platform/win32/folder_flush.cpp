#include "platform/win32/folder_flush.h"

#include "platform/win32/api_path.h"
#include "platform/win32/system_message.h"

namespace vh::platform::win32 {

bool folderFlushRefused(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:      // no right to write the folder
    case ERROR_SHARING_VIOLATION:  // a holder that shares nothing
    case ERROR_WRITE_PROTECT:      // a read-only medium: nothing to flush
    case ERROR_INVALID_FUNCTION:   // a file system that can't flush a folder
    case ERROR_INVALID_PARAMETER:
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED:
      return true;
    default:
      return false;
  }
}

Status flushFolder(const std::string& path) {
  FileHandle folder(CreateFileW(apiPath(path).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!folder.valid()) {
    const DWORD error = GetLastError();
    if (folderFlushRefused(error)) return {};
    return pathError("open", path, error);
  }
  if (!FlushFileBuffers(folder.get())) {
    const DWORD error = GetLastError();
    if (folderFlushRefused(error)) return {};
    return pathError("sync", path, error);
  }
  return {};
}

}  // namespace vh::platform::win32
