// Fuzzes the bzip2 reader on several streams one after another. The input
// holds up to four pieces of data, each compressed here as its own stream,
// the bytes to put after the last stream, and a bit to flip. The reader
// must deliver the pieces one after another, agree with libbz2 on damaged
// data whenever it succeeds, and treat damage in a later stream exactly as
// it treats that stream standing alone.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bspatch/bzip2_reader.h"
#include "fuzz_bounds.h"
#include "libbz2_reference.h"

namespace {

using vh::Bytes;
using vh::ByteView;

struct Reader {
  const std::uint8_t* p;
  std::size_t left;

  std::size_t take(std::size_t bytes) {
    std::size_t v = 0;
    for (std::size_t i = 0; i < bytes && left > 0; ++i, ++p, --left)
      v |= std::size_t{*p} << (8 * i);
    return v;
  }
  ByteView takeBytes(std::size_t n) {
    n = std::min(n, left);
    ByteView out(p, n);
    p += n;
    left -= n;
    return out;
  }
};

// Decompression bombs in the tail are cut off here, on both sides.
constexpr std::size_t kLimit = vh::fuzz::kMaxOutput * 8;
constexpr const char* kCutOff = "output passes the fuzzer's limit";
constexpr const char* kReferenceCutOff = "libbz2 output passes the limit";

vh::Result<Bytes> decode(ByteView compressed, std::size_t piece) {
  vh::Bzip2Reader reader(compressed);
  Bytes out;
  Bytes chunk(piece);
  while (true) {
    vh::Result<std::size_t> got = reader.readSome(chunk);
    if (!got) return got.error();
    out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(*got));
    if (*got < piece) return out;
    if (reader.compressedSize() > compressed.size()) std::abort();
    if (out.size() > kLimit) return vh::Error{kCutOff};
  }
}

bool cutOff(const vh::Result<Bytes>& r) { return !r.ok() && r.text() == kCutOff; }

Bytes joined(const std::vector<Bytes>& parts, std::size_t from, std::size_t to) {
  Bytes out;
  for (std::size_t i = from; i < to; ++i) out.insert(out.end(), parts[i].begin(), parts[i].end());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  const std::size_t piece = 1 + in.take(1) * 97;
  const std::size_t flags = in.take(1);
  const std::size_t count = 1 + flags % 4;
  const bool damage = flags & 4;
  const std::size_t flip = in.take(2);

  // The streams, each at a level of its own, and where each starts.
  std::vector<Bytes> pieces;
  std::vector<std::size_t> starts;
  Bytes compressed;
  for (std::size_t i = 0; i < count; ++i) {
    const int level = 1 + static_cast<int>(in.take(1) % (vh::fuzz::kMaxLevel - '0'));
    ByteView piece_data = in.takeBytes(in.take(2) % 4096);
    pieces.emplace_back(piece_data.begin(), piece_data.end());
    starts.push_back(compressed.size());
    Bytes stream = vh::test::bz2Compress(piece_data, level);
    compressed.insert(compressed.end(), stream.begin(), stream.end());
  }
  starts.push_back(compressed.size());
  // Whatever is left follows the last stream: garbage, or the start of a
  // header; a full header and more make a stream of their own.
  const Bytes tail = vh::fuzz::lowerLevels(in.takeBytes(in.left));
  compressed.insert(compressed.end(), tail.begin(), tail.end());

  if (!damage) {
    vh::Result<Bytes> ours = decode(compressed, piece);
    vh::Result<Bytes> reference = vh::test::bz2Reference(compressed, kLimit);
    if (cutOff(ours) || (!reference && reference.text() == kReferenceCutOff)) return 0;
    if (!reference) {
      // Only what follows the last stream can be at fault.
      if (ours.ok()) std::abort();
      return 0;
    }
    if (!ours || *ours != *reference) std::abort();
    const Bytes all = joined(pieces, 0, count);
    if (!std::equal(all.begin(), all.end(), ours->begin())) std::abort();
    return 0;
  }

  const std::size_t bit = flip % (starts[count] * 8);
  compressed[bit / 8] ^= static_cast<std::uint8_t>(0x80 >> (bit % 8));
  std::size_t k = 0;
  while (starts[k + 1] * 8 <= bit) ++k;
  vh::Result<Bytes> ours = decode(compressed, piece);
  vh::Result<Bytes> alone = decode(ByteView(compressed).subspan(starts[k]), piece);
  if (cutOff(ours) || cutOff(alone)) return 0;
  if (ours.ok()) {
    vh::Result<Bytes> reference = vh::test::bz2Reference(compressed, kLimit);
    if (!reference && reference.text() == kReferenceCutOff) return 0;
    if (!reference || *reference != *ours) std::abort();
  }
  if (k == 0) return 0;
  const Bytes before = joined(pieces, 0, k);
  if (!alone && alone.text() == "not bzip2 data") {
    // No longer a stream: the damaged bytes and all after them stay unread.
    if (!ours || *ours != before) std::abort();
  } else if (!alone) {
    if (ours.ok() || ours.text() != alone.text()) std::abort();
  } else {
    if (!ours) std::abort();
    Bytes expected = before;
    expected.insert(expected.end(), alone->begin(), alone->end());
    if (*ours != expected) std::abort();
  }
  return 0;
}
