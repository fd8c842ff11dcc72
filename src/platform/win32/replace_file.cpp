#include "platform/win32/replace_file.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace vh::platform::win32 {

namespace {

// Not in every SDK's headers: the class of the one-step rename, and its flag
// that ignores the target's read-only mark (Windows 10 1809 and later).
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kIgnoreReadOnlyAttribute = 0x00000040;

DWORD renameByHandle(const std::wstring& from, const std::wstring& to) {
  // Backup semantics open a folder as well; a link is renamed as a link.
  FileHandle source(CreateFileW(
      from.c_str(), DELETE | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!source.valid()) return GetLastError();
  // The record ends with the new name, whose length is given without its
  // closing zero; the system makes the API path a native one.
  const std::size_t nameBytes = to.size() * sizeof(wchar_t);
  const std::size_t size = offsetof(FILE_RENAME_INFO, FileName) + nameBytes + sizeof(wchar_t);
  std::vector<std::max_align_t> buffer((size + sizeof(std::max_align_t) - 1) /
                                       sizeof(std::max_align_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  const DWORD flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS |
                      kIgnoreReadOnlyAttribute;
  std::memcpy(info, &flags, sizeof flags);  // the first field, ReplaceIfExists in older headers
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(info->FileName, to.c_str(), nameBytes + sizeof(wchar_t));
  if (SetFileInformationByHandle(source.get(), kFileRenameInfoEx, info, static_cast<DWORD>(size))) {
    return ERROR_SUCCESS;
  }
  return GetLastError();
}

DWORD moveOnto(const std::wstring& from, const std::wstring& to) {
  const DWORD attributes = GetFileAttributesW(to.c_str());
  const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES &&
                        (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
                        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  if (readOnly) {
    DWORD cleared = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (cleared == 0) cleared = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileAttributesW(to.c_str(), cleared)) return GetLastError();
  }
  // Written through: the call returns once the rename is on disk.
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return ERROR_SUCCESS;
  }
  const DWORD error = GetLastError();
  if (readOnly) SetFileAttributesW(to.c_str(), attributes);
  return error;
}

// Whether another program has the file at an API path open for reading,
// writing or deletion, with any sharing: an open that shares nothing meets
// a sharing violation. A folder is never taken for one (without backup
// semantics it can't be opened): no rename replaces it.
bool openElsewhere(const std::wstring& apiPath) {
  FileHandle file(CreateFileW(apiPath.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  return !file.valid() && GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace

AfterOneStep afterOneStep(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
      return AfterOneStep::Done;
    case ERROR_INVALID_PARAMETER:     // a class or flag unknown here (Windows 10 before 1809, Wine)
    case ERROR_INVALID_FUNCTION:      // a file system without the call
    case ERROR_NOT_SUPPORTED:         // FAT and exFAT
    case ERROR_CALL_NOT_IMPLEMENTED:  // a system without the call
      return AfterOneStep::Move;
    default:
      return AfterOneStep::Refused;
  }
}

bool replaceWorthWaiting(DWORD error, const std::wstring& from, const std::wstring& to) {
  return refusedByHolder(error, to, &from) || (error == ERROR_ACCESS_DENIED && openElsewhere(to));
}

DWORD replaceOnce(ReplaceWay way, const std::wstring& from, const std::wstring& to) {
  return way == ReplaceWay::OneStep ? renameByHandle(from, to) : moveOnto(from, to);
}

DWORD replaceFile(const std::wstring& from, const std::wstring& to, std::span<const DWORD> waits,
                  ReplaceWay way) {
  return retryWhile(
      [&] {
        if (way == ReplaceWay::OneStep) {
          const DWORD error = replaceOnce(way, from, to);
          if (afterOneStep(error) != AfterOneStep::Move) return error;
          way = ReplaceWay::Move;
        }
        return replaceOnce(way, from, to);
      },
      [&](DWORD error) { return replaceWorthWaiting(error, from, to); }, waits);
}

}  // namespace vh::platform::win32
