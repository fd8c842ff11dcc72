// The byte layout shared by the payload writer and reader. All integers are
// little-endian.
//
//   locator record (64 bytes, in the blank's read-only data):
//     magic[16]  offset:u64  indexSize:u64  indexDigest[32]
//   payload (appended at `offset`, 16-byte aligned, after the image):
//     index:  "VHPAYLD1"  count:u32  then per file
//             nameSize:u32 name  dataOffset:u64 size:u64 digest[32]
//     data:   the files' bytes, back to back in index order; dataOffset
//             counts from the index's first byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vh::payload::format {

constexpr std::size_t kRecordSize = 64;
constexpr std::size_t kMagicSize = 16;
constexpr std::size_t kOffsetAt = 16;
constexpr std::size_t kIndexSizeAt = 24;
constexpr std::size_t kDigestAt = 32;
constexpr std::size_t kDigestSize = 32;
constexpr std::size_t kAlignment = 16;

/// The locator record's magic, every byte inverted: tools that search for the
/// record keep only this form, so that no program but a patcher holds the
/// magic itself.
constexpr std::array<std::uint8_t, kMagicSize> kInvertedMagic = {
    0xa9, 0xb7, 0xd2, 0xaf, 0xbe, 0xa6, 0xb3, 0xb0,
    0xbe, 0xbb, 0xd2, 0xb3, 0xb0, 0xbc, 0xd2, 0xce};  // "VH-PAYLOAD-LOC-1"

constexpr std::string_view kIndexMagic = "VHPAYLD1";

inline std::uint64_t readU64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

inline std::uint32_t readU32(const std::uint8_t* p) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace vh::payload::format
