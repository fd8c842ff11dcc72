// Reading the payload back from a finished patcher's own executable file.
#include "payload/laid_payload.h"

#include <algorithm>
#include <optional>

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

namespace {

// The files an intact index lists, placed in the executable file by the
// index's own offset there; nullopt for an index that does not parse.
std::optional<std::vector<LaidFile>> parseIndex(ByteView index, std::uint64_t indexOffset) {
  IndexReader reader(index);
  ByteView magic;
  std::uint32_t count = 0;
  if (!reader.take(format::kIndexMagic.size(), magic) || asText(magic) != format::kIndexMagic ||
      !reader.u32(count)) {
    return std::nullopt;
  }
  std::vector<LaidFile> files;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t nameSize = 0;
    ByteView name, digest;
    LaidFile file;
    if (!reader.u32(nameSize) || !reader.take(nameSize, name) || !reader.u64(file.offset) ||
        !reader.u64(file.size) || !reader.take(format::kDigestSize, digest)) {
      return std::nullopt;
    }
    // Offsets count from the index's first byte.
    if (file.offset > ~std::uint64_t{0} - indexOffset) continue;
    file.offset += indexOffset;
    file.name = std::string(asText(name));
    std::copy(digest.begin(), digest.end(), file.digest.begin());
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace

Store laidStore(platform::FileSystem& fs, const std::string& path, const Locator& locator) {
  if (locator.indexSize == 0) return Store(std::vector<StoreFile>{});
  auto index = fs.readRange(path, locator.offset, static_cast<std::size_t>(locator.indexSize));
  if (!index || index->size() != locator.indexSize || !sameDigest(*index, locator.indexDigest)) {
    return Store(std::vector<StoreFile>{});
  }
  auto files = parseIndex(*index, locator.offset);
  if (!files) return Store(std::vector<StoreFile>{});
  // Whatever lies beyond the file's end was cut off.
  return Store(std::move(*files), [&fs, path](const LaidFile& file) -> Result<Bytes> {
    auto bytes = fs.readRange(path, file.offset, static_cast<std::size_t>(file.size));
    if (!bytes) return bytes.error();
    if (bytes->size() != file.size || !sameDigest(*bytes, file.digest)) {
      return Error{"embedded file " + file.name + " is damaged"};
    }
    return bytes;
  });
}

}  // namespace vh::payload
