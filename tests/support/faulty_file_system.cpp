/*
 * Puts injected failures, a limited disk and a power-cut model in front of another file system. A
 * counted operation first asks fails(), which advances the count and decides whether to return an
 * error before the inner file system is touched. Otherwise the inner call runs, and only its
 * success is reported to the durable model, if there is one. While room is limited, writes,
 * removals and renames also keep used_ in step with the bytes held. The room is measured through
 * the inner file system, so it does not disturb the numbering that failAt_ relies on.
 */
#include "faulty_file_system.h"

#include <algorithm>

#include "platform/path.h"

namespace vh::test {
namespace {

Error injected(const std::string& op, const std::string& path) {
  return Error{op + " " + path + ": injected failure"};
}

}  // namespace

bool FaultyFileSystem::fails(const std::string& op, const std::string& path) {
  // Counted before failIf is asked, so an operation it fails still takes a number.
  ++count_;
  if (failIf && failIf(op, path)) return true;
  // Numbers start at 1, so 0 means that no operation is chosen. With 3, a kill fails the third and
  // all later ones, a single failure just the third.
  if (failAt_ == 0) return false;
  return kill_ ? count_ >= failAt_ : count_ == failAt_;
}

Result<std::vector<std::string>> FaultyFileSystem::listDir(const std::string& path) {
  // failIf knows this operation as "list", while the error text says "open".
  if (fails("list", path)) return injected("open", path);
  return inner_.listDir(path);
}

Result<Bytes> FaultyFileSystem::readFile(const std::string& path) {
  if (fails("read", path)) return injected("read", path);
  return inner_.readFile(path);
}

Result<Bytes> FaultyFileSystem::readRange(const std::string& path, std::uint64_t offset,
                                          std::size_t size) {
  if (fails("readRange", path)) return injected("read", path);
  return inner_.readRange(path, offset, size);
}

std::int64_t FaultyFileSystem::sizeAt(const std::string& path) {
  // A path that can be listed is taken as a folder and summed recursively. Otherwise the file is
  // read whole for its length, and one that cannot be read counts as 0.
  if (auto names = inner_.listDir(path)) {
    std::int64_t total = 0;
    for (const std::string& name : *names) total += sizeAt(platform::joinPath(path, name));
    return total;
  }
  auto content = inner_.readFile(path);
  return content ? static_cast<std::int64_t>(content->size()) : 0;
}

Status FaultyFileSystem::writeWithinRoom(const std::string& path, ByteView data,
                                         platform::WriteOptions options) {
  // Truncating gives the old content's room back before the write takes any.
  const std::int64_t old = sizeAt(path);
  // With room for 100, 80 used and 30 in the old file, 50 are free. A write of 60 is cut to 50,
  // used_ becomes 80 + 50 - 30 = 100, and the write then fails.
  const std::int64_t free = std::max<std::int64_t>(*room_ - used_ + old, 0);
  const bool fits = static_cast<std::int64_t>(data.size()) <= free;
  if (!fits) data = data.first(static_cast<std::size_t>(free));
  if (Status written = inner_.writeFile(path, data, options); !written) return written;
  // Done before the failure is returned, because the part that was cut short takes up room too.
  used_ += static_cast<std::int64_t>(data.size()) - old;
  if (!fits) return Error{"write " + path + ": No space left on device"};
  usedAfterWrites_.push_back(used_);
  return {};
}

Status FaultyFileSystem::writeFile(const std::string& path, ByteView data,
                                   platform::WriteOptions options) {
  if (fails("write", path)) {
    // Only a kill leaves half a file, and only at the operation it strikes: 5 bytes leave 2. A
    // single failure, a power cut and the operations after a kill leave the file alone.
    if (kill_ && count_ == failAt_ && !durable_) {
      (void)inner_.writeFile(path, data.first(data.size() / 2), options);
    }
    return injected("write", path);
  }
  // Kept before `flushes` can clear it, so the model hears what the caller asked for even when
  // real flushes are off.
  const bool flush = options.flush;
  options.flush = options.flush && flushes;
  Status written =
      room_ ? writeWithinRoom(path, data, options) : inner_.writeFile(path, data, options);
  if (written && durable_) durable_->wrote(path, data, flush);
  return written;
}

Status FaultyFileSystem::makeDirs(const std::string& path) {
  if (fails("mkdir", path)) return injected("mkdir", path);
  Status made = inner_.makeDirs(path);
  if (made && durable_) durable_->madeDirs(path);
  return made;
}

Status FaultyFileSystem::remove(const std::string& path) {
  if (fails("remove", path)) return injected("remove", path);
  const std::int64_t before = room_ ? sizeAt(path) : 0;
  Status removed = inner_.remove(path);
  // The difference is measured and not assumed, so a removal that fails gives back no more room
  // than it really freed.
  if (room_) used_ -= before - sizeAt(path);
  if (removed && durable_) durable_->removed(path);
  return removed;
}

Status FaultyFileSystem::removeTree(const std::string& path) {
  if (fails("removeTree", path)) return injected("remove", path);
  const std::int64_t before = room_ ? sizeAt(path) : 0;
  Status removed = inner_.removeTree(path);
  // A removal that fails halfway still gives back the room of what is gone.
  if (room_) used_ -= before - sizeAt(path);
  if (removed && durable_) durable_->removedTree(path);
  return removed;
}

// Uncounted, as it changes nothing: the numbers of the operations that
// change the disk stay as they were.
bool FaultyFileSystem::inUse(const std::string& path) {
  if (failIf && failIf("inUse", path)) return true;
  return inner_.inUse(path);
}

platform::Refusal FaultyFileSystem::mayWriteIn(const std::string& folder) {
  if (failIf && failIf("mayWriteIn", folder)) return refusal;
  return inner_.mayWriteIn(folder);
}

platform::Refusal FaultyFileSystem::mayRemove(const std::string& path) {
  if (failIf && failIf("mayRemove", path)) return refusal;
  return inner_.mayRemove(path);
}

Status FaultyFileSystem::rename(const std::string& from, const std::string& to) {
  if (fails("rename", from)) return Error{"rename " + from + " " + to + ": injected failure"};
  // Must be measured before the rename replaces the target. The moved bytes stay in use, so only
  // the replaced ones are given back.
  const std::int64_t replaced = room_ ? sizeAt(to) : 0;
  Status renamed = inner_.rename(from, to);
  if (renamed && room_) used_ -= replaced;
  if (renamed && durable_) durable_->renamed(from, to);
  return renamed;
}

Status FaultyFileSystem::syncDir(const std::string& path) {
  if (fails("sync", path)) return injected("sync", path);
  // With flushes off, the sync is still counted and still reaches the model as a success.
  Status synced = flushes ? inner_.syncDir(path) : Status();
  if (synced && durable_) durable_->synced(path);
  return synced;
}

}  // namespace vh::test
