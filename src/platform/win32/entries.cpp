// Folder entries with their kinds (win32::entryKindOf decides a kind).
#include <algorithm>

#include "platform/platform.h"
#include "platform/win32/api_path.h"
#include "platform/win32/reparse_point.h"
#include "platform/win32/system_message.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace vh::platform {

namespace {

using win32::apiPath;
using win32::pathError;

}  // namespace

Result<std::vector<DirEntry>> listEntries(const std::string& path) {
  // An empty path names no folder; the pattern made from it, "*", would
  // list the current folder.
  if (path.empty()) return pathError("open", path, ERROR_PATH_NOT_FOUND);
  std::wstring pattern = apiPath(path);
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW data;
  win32::FindHandle find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                          FindExSearchNameMatch, nullptr,
                                          FIND_FIRST_EX_LARGE_FETCH));
  std::vector<DirEntry> entries;
  if (!find.valid()) {
    const DWORD error = GetLastError();
    // A folder with no entries at all (a drive's root can be one).
    const DWORD attributes = GetFileAttributesW(apiPath(path).c_str());
    if (error == ERROR_FILE_NOT_FOUND && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return entries;
    }
    return pathError("open", path, error);
  }
  do {
    const std::wstring_view name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    // For a reparse point the search gives its tag in dwReserved0.
    DirEntry entry{win32::toUtf8(name),
                   win32::entryKindOf(data.dwFileAttributes, data.dwReserved0)};
    if (entry.kind == EntryKind::File) {
      entry.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    }
    entries.push_back(std::move(entry));
  } while (FindNextFileW(find.get(), &data));
  const DWORD error = GetLastError();
  if (error != ERROR_NO_MORE_FILES) return pathError("read", path, error);
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

std::optional<EntryKind> entryKind(const std::string& path) {
  const std::wstring api = apiPath(path);
  const DWORD attributes = GetFileAttributesW(api.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  DWORD tag = 0;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    const std::optional<DWORD> found = win32::reparseTag(api);
    if (!found) return std::nullopt;
    tag = *found;
  }
  return win32::entryKindOf(attributes, tag);
}

Result<std::string> absolutePath(const std::string& path) {
  if (path.empty()) return pathError("open", path, ERROR_PATH_NOT_FOUND);
  return win32::displayPath(apiPath(path));
}

}  // namespace vh::platform
