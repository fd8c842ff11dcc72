// Folder entries with their kinds, looked at without following links, and
// whole-file copies.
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

Status copyFile(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return posix::osError("open", from, errno);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    const int err = errno;
    ::close(in);
    return posix::osError("open", to, err);
  }
  std::vector<char> buffer(std::size_t{1} << 20);
  Status status;
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      status = posix::osError("read", from, errno);
      break;
    }
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        status = posix::osError("write", to, put < 0 ? errno : EIO);
        break;
      }
      done += put;
    }
    if (!status) break;
  }
  ::close(in);
  if (::close(out) != 0 && errno != EINTR && status) status = posix::osError("close", to, errno);
  return status;
}

Result<std::string> absolutePath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return cleanPath(PathStyle::Posix, path);
  std::string here(256, '\0');
  while (::getcwd(here.data(), here.size()) == nullptr) {
    if (errno != ERANGE) return posix::osError("getcwd", path, errno);
    here.resize(here.size() * 2);
  }
  here.resize(here.find('\0'));
  return joinPath(PathStyle::Posix, here, path);
}

}  // namespace vh::platform
