#include "bspatch/bspatch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <stdexcept>

#include "bspatch/bzip2_block.h"
#include "bspatch/bzip2_reader.h"
#include "bspatch/format_int.h"

namespace vh {
namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kRecordSize = 24;

// The output grows by at most this much at a time, so that the decompressed
// bytes and the added old bytes meet in the cache. Growing it sets no
// bytes (see Bytes): the decoders write each one first.
constexpr std::size_t kChunk = std::size_t{1} << 17;

// No output this large could fit in any address space we run in; smaller
// sizes are tried, and an allocation that fails becomes an error.
constexpr std::uint64_t kLargestOutput = std::uint64_t{1} << 40;

/// Adds old[oldPos + i] to out[i] wherever that position lies inside old.
/// Positions wrap modulo 2^64; since both lengths are below 2^63, the
/// positions inside old form a single stretch.
void addOld(std::uint8_t* out, std::uint64_t len, ByteView old, std::uint64_t oldPos) {
  const std::uint64_t oldSize = old.size();
  std::uint64_t skip = 0;
  if (oldPos >= oldSize) {
    skip = 0 - oldPos;  // steps until the position wraps round to 0
    if (skip >= len) return;
    oldPos = 0;
  }
  const std::uint64_t n = std::min(len - skip, oldSize - oldPos);
  std::uint8_t* dst = out + skip;
  const std::uint8_t* src = old.data() + oldPos;
  for (std::uint64_t i = 0; i < n; ++i) dst[i] = static_cast<std::uint8_t>(dst[i] + src[i]);
}

Result<Bytes> apply(ByteView oldData, ByteView patch, std::int64_t ctrlLen, std::int64_t diffLen,
                    std::uint64_t newSize) {
  const std::size_t diffStart = kHeaderSize + static_cast<std::size_t>(ctrlLen);
  const std::size_t extraStart = diffStart + static_cast<std::size_t>(diffLen);
  // The three streams are read in turns, a block at a time: they share the
  // block-sized working memory. It lives as long as the patch is applied,
  // and no longer than the thread that applies it.
  bzip2::BlockLinks links;
  Bzip2Reader ctrl(patch.subspan(kHeaderSize, static_cast<std::size_t>(ctrlLen)), &links);
  Bzip2Reader diff(patch.subspan(diffStart, static_cast<std::size_t>(diffLen)), &links);
  Bzip2Reader extra(patch.subspan(extraStart), &links);

  // Capacity is reserved once; the size grows as records are applied, so
  // memory is only touched as far as the patch really reaches.
  Bytes out;
  if (newSize > kLargestOutput) return Error{"patch output too large"};
  try {
    out.reserve(static_cast<std::size_t>(newSize));
  } catch (const std::bad_alloc&) {
    return Error{"patch output too large"};
  } catch (const std::length_error&) {
    return Error{"patch output too large"};
  }

  std::array<std::uint8_t, kRecordSize> record;
  std::uint64_t newPos = 0;
  std::uint64_t oldPos = 0;  // a signed position, kept unsigned so that it wraps
  while (newPos < newSize) {
    if (Status s = ctrl.read(record); !s) return s.error();
    const std::int64_t addLen = readFormatInt(record.data());
    const std::int64_t copyLen = readFormatInt(record.data() + 8);
    const std::int64_t seek = readFormatInt(record.data() + 16);
    if (addLen < 0 || copyLen < 0) return Error{"corrupt patch"};

    if (static_cast<std::uint64_t>(addLen) > newSize - newPos) return Error{"corrupt patch"};
    for (auto left = static_cast<std::size_t>(addLen); left > 0;) {
      const std::size_t n = std::min(left, kChunk);
      out.resize(newPos + n);
      if (Status s = diff.read(std::span(out).subspan(newPos, n)); !s) return s.error();
      addOld(out.data() + newPos, n, oldData, oldPos);
      newPos += n;
      oldPos += n;
      left -= n;
    }

    if (static_cast<std::uint64_t>(copyLen) > newSize - newPos) return Error{"corrupt patch"};
    for (auto left = static_cast<std::size_t>(copyLen); left > 0;) {
      const std::size_t n = std::min(left, kChunk);
      out.resize(newPos + n);
      if (Status s = extra.read(std::span(out).subspan(newPos, n)); !s) return s.error();
      newPos += n;
      left -= n;
    }
    oldPos += static_cast<std::uint64_t>(seek);
  }
  return out;
}

}  // namespace

Result<Bytes> bspatch(ByteView oldData, ByteView patch) {
  if (patch.size() < kHeaderSize || std::memcmp(patch.data(), "BSDIFF40", 8) != 0) {
    return Error{"bad patch data"};
  }
  const std::int64_t ctrlLen = readFormatInt(patch.data() + 8);
  const std::int64_t diffLen = readFormatInt(patch.data() + 16);
  const std::int64_t newSize = readFormatInt(patch.data() + 24);
  const std::uint64_t room = patch.size() - kHeaderSize;
  if (ctrlLen < 0 || diffLen < 0 || newSize < 0 || static_cast<std::uint64_t>(ctrlLen) > room ||
      static_cast<std::uint64_t>(diffLen) > room - static_cast<std::uint64_t>(ctrlLen)) {
    return Error{"bad patch header"};
  }
  try {
    return apply(oldData, patch, ctrlLen, diffLen, static_cast<std::uint64_t>(newSize));
  } catch (const std::bad_alloc&) {
    // Only the decoders' block buffers can get here; the output is reserved
    // up front.
    return Error{"out of memory"};
  }
}

}  // namespace vh
