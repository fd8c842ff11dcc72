#include "faulty_file_system.h"

namespace vh::test {
namespace {

Error injected(const std::string& op, const std::string& path) {
  return Error{op + " " + path + ": injected failure"};
}

}  // namespace

bool FaultyFileSystem::fails(const std::string& op, const std::string& path) {
  ++count_;
  if (failIf && failIf(op, path)) return true;
  if (failAt_ == 0) return false;
  return kill_ ? count_ >= failAt_ : count_ == failAt_;
}

Result<std::vector<std::string>> FaultyFileSystem::listDir(const std::string& path) {
  if (fails("list", path)) return injected("open", path);
  return inner_.listDir(path);
}

Result<Bytes> FaultyFileSystem::readFile(const std::string& path) {
  if (fails("read", path)) return injected("read", path);
  return inner_.readFile(path);
}

Status FaultyFileSystem::writeFile(const std::string& path, ByteView data,
                                   platform::WriteOptions options) {
  if (fails("write", path)) {
    if (kill_ && count_ == failAt_) {
      (void)inner_.writeFile(path, data.first(data.size() / 2), options);
    }
    return injected("write", path);
  }
  options.flush = options.flush && flushes;
  return inner_.writeFile(path, data, options);
}

Status FaultyFileSystem::makeDirs(const std::string& path) {
  if (fails("mkdir", path)) return injected("mkdir", path);
  return inner_.makeDirs(path);
}

Status FaultyFileSystem::remove(const std::string& path) {
  if (fails("remove", path)) return injected("remove", path);
  return inner_.remove(path);
}

Status FaultyFileSystem::removeTree(const std::string& path) {
  if (fails("removeTree", path)) return injected("remove", path);
  return inner_.removeTree(path);
}

Status FaultyFileSystem::rename(const std::string& from, const std::string& to) {
  if (fails("rename", from)) return Error{"rename " + from + " " + to + ": injected failure"};
  return inner_.rename(from, to);
}

Status FaultyFileSystem::syncDir(const std::string& path) {
  if (fails("sync", path)) return injected("sync", path);
  return flushes ? inner_.syncDir(path) : Status();
}

}  // namespace vh::test
