// Fuzzes the patch engine two ways, chosen by the first input byte:
//  raw:        the rest is an old file and a patch, taken as they are;
//  structured: the rest holds an old file and the three uncompressed blocks,
//              which are compressed here so that the fuzzer reaches the
//              record logic, and the result is checked against a plain
//              model of the format.
// In both modes, when libbz2 can decompress all three blocks, the engine
// must agree with the model on success and on the bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "bspatch/bspatch.h"
#include "bspatch/format_int.h"
#include "fuzz_bounds.h"
#include "libbz2_reference.h"

namespace {

using vh::Bytes;
using vh::ByteView;

// Larger outputs are skipped: they would only slow the fuzzer down.
constexpr std::uint64_t kMaxNewSize = vh::fuzz::kMaxOutput;

// The format applied byte by byte to fully decompressed blocks.
std::optional<Bytes> model(ByteView old, ByteView ctrl, ByteView diff, ByteView extra,
                           std::uint64_t newSize) {
  Bytes out(newSize);
  std::uint64_t newPos = 0, oldPos = 0;
  std::size_t c = 0, d = 0, e = 0;
  while (newPos < newSize) {
    if (ctrl.size() - c < 24) return std::nullopt;
    std::int64_t add = vh::readFormatInt(&ctrl[c]);
    std::int64_t copy = vh::readFormatInt(&ctrl[c + 8]);
    std::int64_t seek = vh::readFormatInt(&ctrl[c + 16]);
    c += 24;
    if (add < 0 || copy < 0) return std::nullopt;
    auto addLen = static_cast<std::uint64_t>(add);
    auto copyLen = static_cast<std::uint64_t>(copy);
    if (addLen > newSize - newPos || addLen > diff.size() - d) return std::nullopt;
    for (std::uint64_t i = 0; i < addLen; ++i) {
      std::uint8_t b = diff[d + i];
      std::uint64_t p = oldPos + i;
      if (p < old.size()) b = static_cast<std::uint8_t>(b + old[p]);
      out[newPos + i] = b;
    }
    d += addLen;
    newPos += addLen;
    oldPos += addLen;
    if (copyLen > newSize - newPos || copyLen > extra.size() - e) return std::nullopt;
    if (copyLen > 0) std::memcpy(&out[newPos], &extra[e], copyLen);
    e += copyLen;
    newPos += copyLen;
    oldPos += static_cast<std::uint64_t>(seek);
  }
  return out;
}

void check(ByteView old, ByteView patch) {
  if (patch.size() >= 32 && vh::readFormatInt(&patch[24]) > static_cast<std::int64_t>(kMaxNewSize))
    return;
  vh::Result<Bytes> ours = vh::bspatch(old, patch);
  if (!ours.ok() && ours.text().empty()) std::abort();
  if (patch.size() < 32 || std::memcmp(patch.data(), "BSDIFF40", 8) != 0) return;

  const std::int64_t ctrlLen = vh::readFormatInt(&patch[8]);
  const std::int64_t diffLen = vh::readFormatInt(&patch[16]);
  const std::int64_t newSize = vh::readFormatInt(&patch[24]);
  const std::uint64_t room = patch.size() - 32;
  if (ctrlLen < 0 || diffLen < 0 || newSize < 0 || static_cast<std::uint64_t>(ctrlLen) > room ||
      static_cast<std::uint64_t>(diffLen) > room - static_cast<std::uint64_t>(ctrlLen)) {
    if (ours.ok()) std::abort();
    return;
  }
  const auto cl = static_cast<std::size_t>(ctrlLen);
  const auto dl = static_cast<std::size_t>(diffLen);
  const std::size_t limit = 2 * kMaxNewSize;
  auto ctrl = vh::test::bz2Reference(patch.subspan(32, cl), limit);
  auto diff = vh::test::bz2Reference(patch.subspan(32 + cl, dl), limit);
  auto extra = vh::test::bz2Reference(patch.subspan(32 + cl + dl), limit);
  if (!ctrl || !diff || !extra) return;
  std::optional<Bytes> expected =
      model(old, *ctrl, *diff, *extra, static_cast<std::uint64_t>(newSize));
  if (expected.has_value() != ours.ok()) std::abort();
  if (expected && *expected != *ours) std::abort();
}

std::size_t take16(const std::uint8_t*& p, std::size_t& left) {
  if (left < 2) return 0;
  std::size_t v = p[0] | std::size_t{p[1]} << 8;
  p += 2;
  left -= 2;
  return v;
}

ByteView takeBytes(const std::uint8_t*& p, std::size_t& left, std::size_t n) {
  n = std::min(n, left);
  ByteView out(p, n);
  p += n;
  left -= n;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool structured = data[0] & 1;
  const std::uint8_t* p = data + 1;
  std::size_t left = size - 1;
  if (!structured) {
    ByteView old = takeBytes(p, left, take16(p, left));
    check(old, vh::fuzz::lowerLevels({p, left}));
    return 0;
  }
  const std::size_t newSize = take16(p, left);
  const std::size_t oldLen = take16(p, left);
  const std::size_t ctrlLen = take16(p, left);
  const std::size_t diffLen = take16(p, left);
  ByteView old = takeBytes(p, left, oldLen);
  ByteView ctrl = takeBytes(p, left, ctrlLen);
  ByteView diff = takeBytes(p, left, diffLen);
  ByteView extra(p, left);
  const int level = vh::fuzz::kMaxLevel - '0';
  Bytes c = vh::test::bz2Compress(ctrl, level);
  Bytes d = vh::test::bz2Compress(diff, level);
  Bytes e = vh::test::bz2Compress(extra, level);

  Bytes patch = {'B', 'S', 'D', 'I', 'F', 'F', '4', '0'};
  vh::appendFormatInt(patch, static_cast<std::int64_t>(c.size()));
  vh::appendFormatInt(patch, static_cast<std::int64_t>(d.size()));
  vh::appendFormatInt(patch, static_cast<std::int64_t>(newSize));
  patch.insert(patch.end(), c.begin(), c.end());
  patch.insert(patch.end(), d.begin(), d.end());
  patch.insert(patch.end(), e.begin(), e.end());
  check(old, patch);
  return 0;
}
