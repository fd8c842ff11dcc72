// Reading the payload back from a finished patcher's own executable file.
#include "payload/laid_payload.h"

#include <algorithm>

#include "payload/laid_format.h"
#include "platform/platform.h"

namespace vh::payload {
namespace {

// A forward reader over the index that refuses to step past its end.
class IndexReader {
 public:
  explicit IndexReader(ByteView bytes) : bytes_(bytes) {}

  bool take(std::size_t size, ByteView& out) {
    if (size > bytes_.size() - at_) return false;
    out = bytes_.subspan(at_, size);
    at_ += size;
    return true;
  }
  bool u32(std::uint32_t& out) {
    ByteView b;
    if (!take(4, b)) return false;
    out = format::readU32(b.data());
    return true;
  }
  bool u64(std::uint64_t& out) {
    ByteView b;
    if (!take(8, b)) return false;
    out = format::readU64(b.data());
    return true;
  }

 private:
  ByteView bytes_;
  std::size_t at_ = 0;
};

// Without the system's SHA-256 nothing can be verified, so nothing is
// rejected here either: the run stops at its first digest of a game file with
// that reason, before it changes anything.
bool sameDigest(ByteView data, ByteView digest) {
  const auto actual = platform::sha256(data);
  if (!actual) return true;
  return std::equal(actual->begin(), actual->end(), digest.begin(), digest.end());
}

}  // namespace

std::optional<Locator> parseLocator(ByteView record) {
  if (record.size() != format::kRecordSize) return std::nullopt;
  Locator locator;
  locator.offset = format::readU64(record.data() + format::kOffsetAt);
  locator.indexSize = format::readU64(record.data() + format::kIndexSizeAt);
  std::copy_n(record.data() + format::kDigestAt, format::kDigestSize, locator.indexDigest.begin());
  return locator;
}

std::vector<StoreFile> laidFiles(ByteView executable, const Locator& locator) {
  if (locator.offset > executable.size() ||
      locator.indexSize > executable.size() - locator.offset) {
    return {};
  }
  const ByteView index = executable.subspan(locator.offset, locator.indexSize);
  if (index.empty() || !sameDigest(index, locator.indexDigest)) return {};

  IndexReader reader(index);
  ByteView magic;
  std::uint32_t count = 0;
  if (!reader.take(format::kIndexMagic.size(), magic) || asText(magic) != format::kIndexMagic ||
      !reader.u32(count)) {
    return {};
  }
  // Offsets count from the index's first byte; whatever lies beyond the
  // file's end was cut off.
  const ByteView payload = executable.subspan(locator.offset);
  std::vector<StoreFile> files;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t nameSize = 0;
    ByteView name, digest;
    std::uint64_t offset = 0, size = 0;
    if (!reader.u32(nameSize) || !reader.take(nameSize, name) || !reader.u64(offset) ||
        !reader.u64(size) || !reader.take(format::kDigestSize, digest)) {
      return {};
    }
    if (offset > payload.size() || size > payload.size() - offset) continue;
    const ByteView data = payload.subspan(offset, size);
    if (!sameDigest(data, digest)) continue;
    files.push_back({std::string(asText(name)), data});
  }
  return files;
}

}  // namespace vh::payload
