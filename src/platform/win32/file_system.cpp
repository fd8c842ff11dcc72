// The real file system through the wide-character Win32 API. Every path is
// turned into its API form by apiPath (long paths work); every message names
// the path as the caller gave it.
#include <algorithm>

#include "platform/platform.h"
#include "platform/win32/api_path.h"
#include "platform/win32/busy_file.h"
#include "platform/win32/may_change.h"
#include "platform/win32/reparse_point.h"
#include "platform/win32/system_message.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace vh::platform {

namespace {

using win32::apiPath;
using win32::FileHandle;
using win32::pathError;

// Reads and writes go in pieces that fit a DWORD count.
constexpr std::size_t kChunk = std::size_t{1} << 30;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The path with a child name added, for walking a tree.
std::string childPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || isSeparator(dir.back())) return dir + name;
  return dir + '\\' + name;
}

// The lexical parent of a path ("" when there is none), for creating
// missing ancestors.
std::string parentPath(const std::string& path) {
  std::size_t end = path.size();
  while (end > 0 && isSeparator(path[end - 1])) --end;
  while (end > 0 && !isSeparator(path[end - 1])) --end;
  if (end == 0) return (path.size() >= 2 && path[1] == ':') ? path.substr(0, 2) : std::string();
  const std::size_t sep = end;
  while (end > 0 && isSeparator(path[end - 1])) --end;
  // A root ("\", "C:\") keeps its separator.
  if (end == 0 || (end == 2 && path[1] == ':')) return path.substr(0, sep);
  return path.substr(0, end);
}

bool isDirectory(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// After a removal was refused with `error`, clears a read-only mark that
// may have caused it and tries once more, restoring the mark if that fails
// too. Gives the final error, or ERROR_SUCCESS.
template <class Remove>
DWORD retryWithoutReadOnly(const std::wstring& path, DWORD attributes, DWORD error,
                           Remove removeOnce) {
  if (error != ERROR_ACCESS_DENIED || (attributes & FILE_ATTRIBUTE_READONLY) == 0) return error;
  DWORD cleared = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
  if (cleared == 0) cleared = FILE_ATTRIBUTE_NORMAL;
  if (!SetFileAttributesW(path.c_str(), cleared)) return error;
  if (removeOnce(path.c_str())) return ERROR_SUCCESS;
  const DWORD retryError = GetLastError();
  SetFileAttributesW(path.c_str(), attributes);
  return retryError;
}

bool deleteFile(const wchar_t* path) { return DeleteFileW(path) != 0; }
bool removeDirectory(const wchar_t* path) { return RemoveDirectoryW(path) != 0; }

// One try at removing a file, a link or an empty folder: ERROR_SUCCESS or
// the reason it was refused.
DWORD removeOnce(const std::wstring& path) {
  if (DeleteFileW(path.c_str())) return ERROR_SUCCESS;
  const DWORD error = GetLastError();
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return error;
  if (isDirectory(attributes)) {
    // A folder, or a link to one, which RemoveDirectoryW removes as a link.
    if (removeDirectory(path.c_str())) return ERROR_SUCCESS;
    return retryWithoutReadOnly(path, attributes, GetLastError(), removeDirectory);
  }
  return retryWithoutReadOnly(path, attributes, error, deleteFile);
}

class Win32FileSystem final : public FileSystem {
 public:
  Result<std::vector<std::string>> listDir(const std::string& path) override {
    auto entries = listEntries(path);
    if (!entries) return entries.error();
    std::vector<std::string> names;
    names.reserve(entries->size());
    for (DirEntry& entry : *entries) names.push_back(std::move(entry.name));
    return names;
  }

  Result<Bytes> readFile(const std::string& path) override {
    FileHandle file(CreateFileW(apiPath(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) return pathError("open", path, GetLastError());
    Bytes data;
    LARGE_INTEGER size;
    // One byte more than the size, so that the read that meets the end finds
    // room without growing the buffer.
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
      data.reserve(static_cast<std::size_t>(size.QuadPart) + 1);
    }
    // Read until the end rather than trusting the size: the file may change.
    for (;;) {
      const std::size_t at = data.size();
      const std::size_t room = data.capacity() - at;
      const std::size_t want = room > 0 ? room : 64 * 1024;
      const DWORD piece = static_cast<DWORD>(std::min(want, kChunk));
      data.resize(at + piece);
      DWORD got = 0;
      if (!ReadFile(file.get(), data.data() + at, piece, &got, nullptr)) {
        const DWORD error = GetLastError();
        return pathError("read", path, error);
      }
      data.resize(at + got);
      if (got == 0) break;
    }
    return data;
  }

  Result<Bytes> readRange(const std::string& path, std::uint64_t offset,
                          std::size_t size) override {
    FileHandle file(CreateFileW(apiPath(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return pathError("open", path, GetLastError());
    // No room is taken for bytes beyond the file's end, so a file whose size
    // can't be learned is an error rather than a reason to take whatever room
    // the caller asked for.
    LARGE_INTEGER fileSize;
    if (!GetFileSizeEx(file.get(), &fileSize)) return pathError("read", path, GetLastError());
    const auto end = static_cast<std::uint64_t>(fileSize.QuadPart);
    size =
        offset >= end ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(size, end - offset));
    Bytes data(size);
    std::size_t used = 0;
    while (used < size) {
      // On a handle opened for ordinary reads, the offset in OVERLAPPED
      // says where this read starts and the call still waits for it.
      const std::uint64_t at = offset + used;
      OVERLAPPED where{};
      where.Offset = static_cast<DWORD>(at);
      where.OffsetHigh = static_cast<DWORD>(at >> 32);
      const DWORD piece = static_cast<DWORD>(std::min(size - used, kChunk));
      DWORD got = 0;
      if (!ReadFile(file.get(), data.data() + used, piece, &got, &where)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) break;
        return pathError("read", path, error);
      }
      if (got == 0) break;
      used += got;
    }
    data.resize(used);
    return data;
  }

  Status writeFile(const std::string& path, ByteView data, WriteOptions options) override {
    const DWORD disposition = options.exclusive ? CREATE_NEW : CREATE_ALWAYS;
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    if (options.exclusive) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    const std::wstring wide = apiPath(path);
    // A leftover temporary file that another program holds, or that is being
    // deleted, can't be created again until that program lets go.
    HANDLE handle = INVALID_HANDLE_VALUE;
    const DWORD opened = win32::retryWhileHeld(
        [&] {
          handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                               flags, nullptr);
          return handle != INVALID_HANDLE_VALUE ? DWORD{ERROR_SUCCESS} : GetLastError();
        },
        wide);
    FileHandle file(handle);
    if (opened != ERROR_SUCCESS) return pathError("open", path, opened);
    while (!data.empty()) {
      const DWORD piece = static_cast<DWORD>(std::min(data.size(), kChunk));
      DWORD written = 0;
      if (!WriteFile(file.get(), data.data(), piece, &written, nullptr)) {
        return pathError("write", path, GetLastError());
      }
      data = data.subspan(written);
    }
    if (options.flush && !FlushFileBuffers(file.get())) {
      return pathError("sync", path, GetLastError());
    }
    if (!file.close()) return pathError("close", path, GetLastError());
    return {};
  }

  Status makeDirs(const std::string& path) override {
    const std::wstring wide = apiPath(path);
    if (isDirectory(GetFileAttributesW(wide.c_str()))) return {};
    const std::string parent = parentPath(path);
    if (!parent.empty() && parent != path) {
      Status made = makeDirs(parent);
      if (!made) return made;
    }
    if (CreateDirectoryW(wide.c_str(), nullptr)) return {};
    const DWORD error = GetLastError();
    // Made meanwhile by someone else: the folder is there, as asked.
    if (isDirectory(GetFileAttributesW(wide.c_str()))) return {};
    return pathError("mkdir", path, error);
  }

  Status remove(const std::string& path) override {
    const std::wstring wide = apiPath(path);
    const DWORD error = win32::retryWhileHeld([&] { return removeOnce(wide); }, wide);
    if (error != ERROR_SUCCESS) return pathError("remove", path, error);
    // A program that held the file with delete sharing keeps its name in the
    // folder until it lets go, and a rename onto that name, or the removal of
    // the folder, would be refused meanwhile.
    (void)win32::waitUntilGone(wide);
    return {};
  }

  bool inUse(const std::string& path) override {
    const std::wstring wide = apiPath(path);
    // Write and delete access, as a replacement needs, sharing everything so
    // that only a holder that refuses to share can make it fail; nothing is
    // read or written.
    const DWORD error = win32::retryWhileHeld(
        [&] {
          FileHandle file(CreateFileW(wide.c_str(), GENERIC_WRITE | DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
          return file.valid() ? DWORD{ERROR_SUCCESS} : GetLastError();
        },
        wide);
    return error != ERROR_SUCCESS && win32::refusedByHolder(error, wide);
  }

  Status removeTree(const std::string& path) override {
    const std::wstring wide = apiPath(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
      return pathError("remove", path, error);
    }
    // The reparse tag tells a link from a folder that a cloud provider (say)
    // manages; a tag that can't be read counts as a link's, so that such a
    // folder is removed only if empty and never entered.
    DWORD tag = 0;
    if (isDirectory(attributes) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      tag = win32::reparseTag(wide).value_or(IO_REPARSE_TAG_SYMLINK);
    }
    Status first;
    if (win32::removeTreeEnters(attributes, tag)) {
      Result<std::vector<std::string>> names = listDir(path);
      if (!names) return names.status();
      for (const std::string& name : *names) {
        Status removed = removeTree(childPath(path, name));
        if (!removed && first) first = removed;
      }
    }
    Status removed = remove(path);
    if (!removed && first) first = removed;
    return first;
  }

  Refusal mayWriteIn(const std::string& folder) override { return win32::mayWriteIn(folder); }

  Refusal mayRemove(const std::string& path) override { return win32::mayRemove(path); }

  Status rename(const std::string& from, const std::string& to) override {
    const std::wstring wideFrom = apiPath(from);
    const std::wstring wideTo = apiPath(to);
    // Written through: the call returns once the rename is on disk, so that
    // a run that has said it is done has every file in place.
    const DWORD error = win32::retryWhileHeld(
        [&] {
          return MoveFileExW(wideFrom.c_str(), wideTo.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                     ? DWORD{ERROR_SUCCESS}
                     : GetLastError();
        },
        wideTo, &wideFrom);
    if (error == ERROR_SUCCESS) return {};
    return Error{"rename " + from + " " + to + ": " + win32::systemMessage(error)};
  }

  // Nothing is left to flush here. A folder's entries live in the file
  // system's journal, not in a file that could be flushed on its own: every
  // rename is written through (above), and flushing a new file
  // (FlushFileBuffers, as every backup file and temporary file is) commits
  // the journal, which holds its folder entry, with it.
  Status syncDir(const std::string& /*path*/) override { return {}; }
};

}  // namespace

FileSystem& realFileSystem() {
  static Win32FileSystem fileSystem;
  return fileSystem;
}

}  // namespace vh::platform
