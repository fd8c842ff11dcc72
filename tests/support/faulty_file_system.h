// A file system that passes every operation to another one, counts them, and
// fails chosen ones: the Nth alone, or every one from the Nth on as if the
// process had been killed there.
#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"

namespace vh::test {

class FaultyFileSystem : public platform::FileSystem {
 public:
  explicit FaultyFileSystem(platform::FileSystem& inner) : inner_(inner) {}

  /// Fails operation number n (counting from 1) alone.
  void failOnce(int n) { failAt_ = n, kill_ = false; }

  /// Stops the world at operation n: it and every later operation fail, and
  /// a whole-file write there leaves half of its content behind.
  void killAt(int n) { failAt_ = n, kill_ = true; }

  /// Fails every operation for which this returns true (by name and path).
  std::function<bool(const std::string& op, const std::string& path)> failIf;

  /// Whether flushes reach the disk; tests of logic switch them off for speed.
  bool flushes = true;

  /// Operations seen so far.
  int count() const { return count_; }

  Result<std::vector<std::string>> listDir(const std::string& path) override;
  Result<Bytes> readFile(const std::string& path) override;
  Status writeFile(const std::string& path, ByteView data, platform::WriteOptions options) override;
  Status makeDirs(const std::string& path) override;
  Status remove(const std::string& path) override;
  Status removeTree(const std::string& path) override;
  Status rename(const std::string& from, const std::string& to) override;
  Status syncDir(const std::string& path) override;

 private:
  // Whether this operation fails; counts it.
  bool fails(const std::string& op, const std::string& path);

  platform::FileSystem& inner_;
  int count_ = 0;
  int failAt_ = 0;
  bool kill_ = false;
};

}  // namespace vh::test
