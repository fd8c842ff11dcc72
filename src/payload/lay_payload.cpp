// Laying a payload into a blank patcher: the index and the files go after
// the executable image, and the locator record in its read-only data is
// filled in to find them.
#include <algorithm>
#include <cstring>

#include "payload/laid_format.h"
#include "payload/laid_payload.h"
#include "platform/platform.h"

namespace vh::payload {
namespace {

// Read through a volatile object so that the compiler cannot fold the magic
// back into a constant of this program.
const volatile std::uint8_t kInverted[format::kMagicSize] = {
    format::kInvertedMagic[0],  format::kInvertedMagic[1],  format::kInvertedMagic[2],
    format::kInvertedMagic[3],  format::kInvertedMagic[4],  format::kInvertedMagic[5],
    format::kInvertedMagic[6],  format::kInvertedMagic[7],  format::kInvertedMagic[8],
    format::kInvertedMagic[9],  format::kInvertedMagic[10], format::kInvertedMagic[11],
    format::kInvertedMagic[12], format::kInvertedMagic[13], format::kInvertedMagic[14],
    format::kInvertedMagic[15]};

// Inverts each byte at run time. The operand of ~ is widened to int first, so the cast keeps only
// the low byte: 0xa9 gives 0x56, 'V'.
std::array<std::uint8_t, format::kMagicSize> magic() {
  std::array<std::uint8_t, format::kMagicSize> m{};
  for (std::size_t i = 0; i < m.size(); ++i) m[i] = static_cast<std::uint8_t>(~kInverted[i]);
  return m;
}

// The position of the blank's one locator record.
Result<std::size_t> findBlankRecord(ByteView blank) {
  const auto m = magic();
  const auto first = std::search(blank.begin(), blank.end(), m.begin(), m.end());
  const std::size_t at = static_cast<std::size_t>(first - blank.begin());
  // A match too near the end has no room for the whole record. This test must precede the subspan
  // below: a match at 40 in 100 bytes leaves only 60.
  if (first == blank.end() || blank.size() - at < format::kRecordSize) {
    return Error{"not a blank patcher"};
  }
  const auto fields =
      blank.subspan(at + format::kMagicSize, format::kRecordSize - format::kMagicSize);
  if (std::any_of(fields.begin(), fields.end(), [](std::uint8_t b) { return b != 0; })) {
    return Error{"not a blank patcher: it already carries a payload"};
  }
  // Starting one byte past the first match finds any second copy, even an overlapping one. With
  // two candidates the record to fill in would be ambiguous, so the blank is refused.
  if (std::search(first + 1, blank.end(), m.begin(), m.end()) != blank.end()) {
    return Error{"not a blank patcher"};
  }
  return at;
}

void putU32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putU64(Bytes& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Overwrites eight existing bytes in place, where putU64 appends; the caller must have that room
// at p.
void setU64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Needs the names in sorted order, since a duplicate is noticed only beside its twin. The bare
// prefix "data/" is refused too, as it names no file.
Status checkNames(const std::vector<const StoreFile*>& sorted) {
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const std::string& name = sorted[i]->name;
    if (name.size() <= 5 || name.compare(0, 5, "data/") != 0) {
      return Error{"payload file name " + name + " does not begin with data/"};
    }
    if (i > 0 && sorted[i - 1]->name == name) return Error{"payload file " + name + " given twice"};
  }
  return {};
}

// The index for `sorted`, with data offsets that count from its first byte.
Result<Bytes> makeIndex(const std::vector<const StoreFile*>& sorted) {
  // The size must be exact before anything is written, because the first file's data offset equals
  // it. Two files named "data/a" and "data/b" give 12 + 2 * 58 = 128; if the first holds 10 bytes,
  // their offsets are 128 and 138.
  std::size_t indexSize = format::kIndexMagic.size() + 4;
  for (const StoreFile* f : sorted) indexSize += 4 + f->name.size() + 8 + 8 + format::kDigestSize;
  Bytes index;
  index.reserve(indexSize);
  index.insert(index.end(), format::kIndexMagic.begin(), format::kIndexMagic.end());
  putU32(index, static_cast<std::uint32_t>(sorted.size()));
  std::uint64_t offset = indexSize;
  for (const StoreFile* f : sorted) {
    putU32(index, static_cast<std::uint32_t>(f->name.size()));
    index.insert(index.end(), f->name.begin(), f->name.end());
    putU64(index, offset);
    putU64(index, f->data.size());
    const auto digest = platform::sha256(f->data);
    if (!digest) return digest.error();
    index.insert(index.end(), digest->begin(), digest->end());
    offset += f->data.size();
  }
  return index;
}

}  // namespace

Result<Bytes> layPayload(ByteView blankPatcher, const std::vector<StoreFile>& files) {
  auto record = findBlankRecord(blankPatcher);
  if (!record) return record.error();

  std::vector<const StoreFile*> sorted;
  for (const StoreFile& f : files) sorted.push_back(&f);
  // Sorting by name makes the result independent of the caller's order, and the index and the data
  // below both follow it, as the running offsets require.
  std::sort(sorted.begin(), sorted.end(),
            [](const StoreFile* a, const StoreFile* b) { return a->name < b->name; });
  if (Status named = checkNames(sorted); !named) return named.error();

  const auto made = makeIndex(sorted);
  if (!made) return made.error();
  const Bytes& index = *made;
  // Rounds up to the next multiple of 16: a 1000-byte blank puts the index at 1008, after 8 zero
  // bytes, while a 1008-byte one needs no padding.
  const std::size_t offset =
      (blankPatcher.size() + format::kAlignment - 1) / format::kAlignment * format::kAlignment;
  std::size_t total = offset + index.size();
  for (const StoreFile* f : sorted) total += f->data.size();

  Bytes out;
  out.reserve(total);
  out.assign(blankPatcher.begin(), blankPatcher.end());
  out.resize(offset, 0);
  out.insert(out.end(), index.begin(), index.end());
  for (const StoreFile* f : sorted) out.insert(out.end(), f->data.begin(), f->data.end());

  // The blank was copied to the front of `out`, so the record's position still holds. The pointer
  // is taken after the last insert, since growth could move the buffer.
  std::uint8_t* fields = out.data() + *record;
  setU64(fields + format::kOffsetAt, offset);
  setU64(fields + format::kIndexSizeAt, index.size());
  // Covers the index alone; the files' bytes are covered through the digests that the index holds.
  const auto digest = platform::sha256(index);
  if (!digest) return digest.error();
  std::memcpy(fields + format::kDigestAt, digest->data(), digest->size());
  return out;
}

}  // namespace vh::payload
