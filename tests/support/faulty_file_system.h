// A file system that passes every operation to another one, counts them, and
// fails chosen ones: the Nth alone, or every one from the Nth on as if the
// process had been killed there or the power had been cut. It can also be
// given a disk of limited room.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "durable_tree.h"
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

  /// Cuts the power at operation n: it and every later operation fail and
  /// change nothing, and what stable storage then holds of the tree under
  /// `root` is modelled from the operations before it (durable_tree.h).
  void cutPowerAt(int n, const std::string& root) {
    failAt_ = n, kill_ = true, durable_ = std::make_unique<DurableTree>(root);
  }

  /// What stable storage holds of the tree given to cutPowerAt.
  const DurableTree& durable() const { return *durable_; }

  /// Fails every operation for which this returns true (by name and path);
  /// a failed "inUse" says that another program holds the file, a failed
  /// "mayWriteIn" or "mayRemove" gives `refusal`; these three are not
  /// counted.
  std::function<bool(const std::string& op, const std::string& path)> failIf;

  /// What a failed "mayWriteIn" or "mayRemove" gives.
  platform::Refusal refusal = platform::Refusal::Rights;

  /// Whether flushes reach the disk; tests of logic switch them off for speed.
  bool flushes = true;

  /// Operations seen so far.
  int count() const { return count_; }

  /// Gives the disk room for `bytes` more than its files hold now. A write
  /// that does not fit is cut where the room ends and fails as a full disk
  /// does ("write PATH: No space left on device"); removing, truncating or
  /// renaming over a file gives its room back.
  void limitRoom(std::int64_t bytes) { room_ = bytes, used_ = 0, usedAfterWrites_.clear(); }

  /// Bytes the files hold beyond what they held when the room was limited,
  /// after each whole-file write that succeeded, in order.
  const std::vector<std::int64_t>& usedAfterWrites() const { return usedAfterWrites_; }

  Result<std::vector<std::string>> listDir(const std::string& path) override;
  Result<Bytes> readFile(const std::string& path) override;
  Result<Bytes> readRange(const std::string& path, std::uint64_t offset, std::size_t size) override;
  Status writeFile(const std::string& path, ByteView data, platform::WriteOptions options) override;
  Status makeDirs(const std::string& path) override;
  Status remove(const std::string& path) override;
  Status removeTree(const std::string& path) override;
  bool inUse(const std::string& path) override;
  platform::Refusal mayWriteIn(const std::string& folder) override;
  platform::Refusal mayRemove(const std::string& path) override;
  Status rename(const std::string& from, const std::string& to) override;
  Status syncDir(const std::string& path) override;

 private:
  // Whether this operation fails; counts it.
  bool fails(const std::string& op, const std::string& path);

  // The size of the file at a path, or of everything under a folder; 0 for
  // nothing. Asked of the inner file system, uncounted.
  std::int64_t sizeAt(const std::string& path);

  // A write on a disk of limited room.
  Status writeWithinRoom(const std::string& path, ByteView data, platform::WriteOptions options);

  platform::FileSystem& inner_;
  int count_ = 0;
  int failAt_ = 0;
  bool kill_ = false;
  std::optional<std::int64_t> room_;
  std::int64_t used_ = 0;
  std::vector<std::int64_t> usedAfterWrites_;
  std::unique_ptr<DurableTree> durable_;
};

}  // namespace vh::test
