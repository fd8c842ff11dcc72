// Folder entries with their kinds, looked at without following links.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/path.h"
#include "platform/platform.h"
#include "platform/posix/os_error.h"

namespace vh::platform {

namespace {

// Lists a folder's entries with their kinds, tells the kind of one path, and makes paths absolute.
// Kinds come from the status of the name itself, so a link to a folder counts as Link, not Folder.
// A failed listing gives an error naming the path, while a failed single lookup gives an empty
// optional.
EntryKind kindOf(mode_t mode) {
  if (S_ISLNK(mode)) return EntryKind::Link;
  if (S_ISDIR(mode)) return EntryKind::Folder;
  if (S_ISREG(mode)) return EntryKind::File;
  return EntryKind::Other;
}

}  // namespace

Result<std::vector<DirEntry>> listEntries(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return posix::osError("open", path, errno);
  std::vector<DirEntry> entries;
  int err = 0;
  for (;;) {
    // readdir returns null both at the end and on an error, and leaves errno alone at the end, so
    // a zero set beforehand tells the two apart.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      err = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    DirEntry found{std::string(name)};
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      // Removed while being listed: it is no longer an entry.
      if (errno == ENOENT) continue;
      err = errno;
      break;
    }
    found.kind = kindOf(st.st_mode);
    if (found.kind == EntryKind::File) found.size = static_cast<std::uint64_t>(st.st_size);
    entries.push_back(std::move(found));
  }
  ::closedir(dir);
  // Entries gathered before a failure are dropped; err is kept apart because closedir may change
  // errno.
  if (err != 0) return posix::osError("read", path, err);
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

std::optional<EntryKind> entryKind(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return kindOf(st.st_mode);
}

Result<std::string> absolutePath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return cleanPath(PathStyle::Posix, path);
  std::string here(256, '\0');
  // ERANGE means the buffer is too small, so it grows from 256 to 512, 1024 and so on.
  while (::getcwd(here.data(), here.size()) == nullptr) {
    if (errno != ERANGE) return posix::osError("getcwd", path, errno);
    here.resize(here.size() * 2);
  }
  here.resize(here.find('\0'));
  return joinPath(PathStyle::Posix, here, path);
}

}  // namespace vh::platform
