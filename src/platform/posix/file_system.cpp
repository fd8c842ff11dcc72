// The real file system through POSIX calls.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/platform.h"
#include "platform/posix/descriptor_io.h"
#include "platform/posix/may_change.h"
#include "platform/posix/os_error.h"

namespace vh::platform {

namespace {

using posix::closeFile;
using posix::osError;
using posix::readFull;
using posix::retryOnSignal;
using posix::writeAll;

// A folder being read, closed when it goes out of scope.
class OpenDir {
 public:
  explicit OpenDir(DIR* dir) : dir_(dir) {}
  OpenDir(const OpenDir&) = delete;
  OpenDir& operator=(const OpenDir&) = delete;
  ~OpenDir() {
    if (dir_ != nullptr) ::closedir(dir_);
  }

  DIR* get() const { return dir_; }

  // The entry names without "." and ".."; false with errno set on an error.
  bool readNames(std::vector<std::string>& names) {
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(dir_);
      if (entry == nullptr) return errno == 0;
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
  }

 private:
  DIR* dir_;
};

// The path of an entry inside a folder, as shown in messages.
std::string childPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + '/' + name;
}

// Removes `name` inside the folder open as `parent`, and everything under it,
// without following links. Keeps going after a failure; the first is kept.
void removeEntry(int parent, const std::string& name, const std::string& shown, Status& first) {
  const auto fail = [&](std::string_view op, int err) {
    if (first.ok()) first = osError(op, shown, err);
  };
  struct stat st {};
  if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) fail("remove", errno);
    return;
  }
  if (!S_ISDIR(st.st_mode)) {
    if (::unlinkat(parent, name.c_str(), 0) != 0 && errno != ENOENT) fail("remove", errno);
    return;
  }
  const int fd = retryOnSignal([&] {
    return ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  });
  if (fd < 0) {
    fail("open", errno);
  } else {
    OpenDir dir(::fdopendir(fd));
    if (dir.get() == nullptr) {
      fail("open", errno);
      ::close(fd);
    } else {
      // The names are read first: removing entries while reading a folder
      // may make the reading skip some.
      std::vector<std::string> names;
      if (!dir.readNames(names)) fail("read", errno);
      for (const std::string& child : names) {
        removeEntry(::dirfd(dir.get()), child, childPath(shown, child), first);
      }
    }
  }
  if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
    fail("remove", errno);
  }
}

class PosixFileSystem final : public FileSystem {
 public:
  Result<std::vector<std::string>> listDir(const std::string& path) override {
    OpenDir dir(::opendir(path.c_str()));
    if (dir.get() == nullptr) return osError("open", path, errno);
    std::vector<std::string> names;
    if (!dir.readNames(names)) return osError("read", path, errno);
    // std::string compares its chars as unsigned char: UTF-8 byte order.
    std::sort(names.begin(), names.end());
    return names;
  }

  Result<Bytes> readFile(const std::string& path) override {
    const int fd = retryOnSignal([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0) return osError("open", path, errno);
    // The size is only a hint: a file may grow, and some report no size.
    struct stat st {};
    std::size_t hint = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      hint = static_cast<std::size_t>(st.st_size);
    }
    Bytes data(hint + 1 < 4096 ? 4096 : hint + 1);
    std::size_t used = 0;
    for (;;) {
      const ssize_t n = readFull(fd, data.data() + used, data.size() - used);
      if (n < 0) {
        const int err = errno;
        ::close(fd);
        return osError("read", path, err);
      }
      used += static_cast<std::size_t>(n);
      if (used < data.size()) break;  // the file ended
      data.resize(data.size() * 2);
    }
    ::close(fd);
    data.resize(used);
    return data;
  }

  Result<Bytes> readRange(const std::string& path, std::uint64_t offset,
                          std::size_t size) override {
    const int fd = retryOnSignal([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0) return osError("open", path, errno);
    // No room is taken for bytes beyond the file's end, so a file whose size
    // can't be learned is an error rather than a reason to take whatever room
    // the caller asked for.
    struct stat st {};
    const int statError = ::fstat(fd, &st) != 0 ? errno
                          : S_ISDIR(st.st_mode) ? EISDIR
                          : S_ISREG(st.st_mode) ? 0
                                                : EINVAL;
    if (statError != 0) {
      ::close(fd);
      return osError("read", path, statError);
    }
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);
    size = offset >= fileSize
               ? 0
               : static_cast<std::size_t>(std::min<std::uint64_t>(size, fileSize - offset));
    Bytes data(size);
    const ssize_t n = readFull(fd, data.data(), size, &offset);
    const int err = errno;
    ::close(fd);
    if (n < 0) return osError("read", path, err);
    data.resize(static_cast<std::size_t>(n));
    return data;
  }

  Status writeFile(const std::string& path, ByteView data, WriteOptions options) override {
    const int flags =
        O_WRONLY | O_CREAT | O_CLOEXEC | (options.exclusive ? O_EXCL | O_NOFOLLOW : O_TRUNC);
    const mode_t bits = options.executable ? 0755 : 0644;
    const int fd = retryOnSignal([&] { return ::open(path.c_str(), flags, bits); });
    if (fd < 0) return osError("open", path, errno);
    // A program is made for others to run, whatever the maker's umask.
    if (options.executable && ::fchmod(fd, 0755) != 0) {
      const int err = errno;
      ::close(fd);
      return osError("open", path, err);
    }
    if (!writeAll(fd, data)) {
      const int err = errno;
      ::close(fd);
      return osError("write", path, err);
    }
    if (options.flush && retryOnSignal([&] { return ::fsync(fd); }) != 0) {
      const int err = errno;
      ::close(fd);
      return osError("sync", path, err);
    }
    if (!closeFile(fd)) return osError("close", path, errno);
    return {};
  }

  Status makeDirs(const std::string& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) return {};
      return osError("mkdir", path, ENOTDIR);
    }
    // Create the parent first: the path without its last element.
    std::size_t end = path.size();
    while (end > 0 && path[end - 1] == '/') --end;
    while (end > 0 && path[end - 1] != '/') --end;
    if (end > 1) {
      if (Status parent = makeDirs(path.substr(0, end - 1)); !parent) return parent;
    }
    if (::mkdir(path.c_str(), 0755) != 0) {
      const int err = errno;
      // Someone else may have made it meanwhile; a folder there is success.
      if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
      return osError("mkdir", path, err);
    }
    return {};
  }

  Status remove(const std::string& path) override {
    if (::unlink(path.c_str()) == 0) return {};
    const int unlinkErr = errno;
    if (::rmdir(path.c_str()) == 0) return {};
    const int rmdirErr = errno;
    // rmdir of a non-folder says ENOTDIR; the reason unlink gave is the real one.
    return osError("remove", path, rmdirErr == ENOTDIR ? unlinkErr : rmdirErr);
  }

  Status removeTree(const std::string& path) override {
    Status first;
    removeEntry(AT_FDCWD, path, path, first);
    return first;
  }

  // A file that a program has open, even one running, can be removed and
  // renamed over.
  bool inUse(const std::string& /*path*/) override { return false; }

  Refusal mayWriteIn(const std::string& folder) override { return posix::mayWriteIn(folder); }

  Refusal mayRemove(const std::string& path) override { return posix::mayRemove(path); }

  Status rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) == 0) return {};
    return osError("rename", from + ' ' + to, errno);
  }

  Status syncDir(const std::string& path) override {
    const int fd =
        retryOnSignal([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return osError("open", path, errno);
    // Some file systems can't flush a folder; that is no failure.
    if (retryOnSignal([&] { return ::fsync(fd); }) != 0 && errno != EINVAL && errno != EROFS) {
      const int err = errno;
      ::close(fd);
      return osError("sync", path, err);
    }
    ::close(fd);
    return {};
  }
};

}  // namespace

FileSystem& realFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}

}  // namespace vh::platform
