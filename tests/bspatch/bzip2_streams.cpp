/*
 * Provides bzip2 streams and reference results for tests, with libbz2 as the authority. One part
 * calls the library to compress and decompress; the other crafts blocks field by field and takes
 * only the checksum table and the randomisation table from it. A crafted block is transformed
 * first and serialised later, so tests can change its fields in between. The bit writer runs
 * across block borders, since blocks need not end on a byte.
 */
#include "bzip2_streams.h"

#include <bzlib.h>

#include <algorithm>
#include <numeric>

extern "C" {
// libbz2 exports its two format tables; tests use them as the reference.
extern std::uint32_t BZ2_crc32Table[256];
// C linkage does not check types, so element type and length must match the library's own
// definitions.
extern std::int32_t BZ2_rNums[512];
}

namespace vh::test {
namespace {

class BitWriter {
 public:
  // Takes bits from the highest of the `bits` asked for down to bit 0; a byte moves to `out_` once
  // eight are gathered.
  void put(std::uint64_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      acc_ = static_cast<std::uint8_t>(acc_ << 1 | ((value >> i) & 1));
      if (++n_ == 8) {
        out_.push_back(acc_);
        acc_ = 0;
        n_ = 0;
      }
    }
  }
  Bytes finish() {
    // Fills the last byte with zero bits on the right; without this the final bits of the stream
    // checksum could be lost.
    if (n_ > 0) out_.push_back(static_cast<std::uint8_t>(acc_ << (8 - n_)));
    return out_;
  }

 private:
  Bytes out_;
  std::uint8_t acc_ = 0;
  int n_ = 0;
};

void putBlock(BitWriter& w, const CraftedBlock& b) {
  w.put(0x314159265359, 48);
  w.put(b.crc, 32);
  w.put(b.randomised ? 1 : 0, 1);
  w.put(b.origin, 24);

  // The first word marks which groups of 16 byte values occur, and only those get a word of their
  // own. For 'a' and 'b' that is 0x0200, then 0x6000.
  std::uint32_t ranges = 0;
  for (std::uint8_t v : b.used) ranges |= 0x8000u >> (v / 16);
  w.put(ranges, 16);
  for (int r = 0; r < 16; ++r) {
    if (!(ranges & (0x8000u >> r))) continue;
    std::uint32_t bits = 0;
    for (std::uint8_t v : b.used) {
      if (v / 16 == r) bits |= 0x8000u >> (v % 16);
    }
    w.put(bits, 16);
  }

  w.put(static_cast<std::uint64_t>(b.groups), 3);
  int selectors =
      b.selectorCount.value_or(std::max<int>(1, static_cast<int>((b.symbols.size() + 49) / 50)));
  w.put(static_cast<std::uint64_t>(selectors), 15);
  // Each selector is `selectorValue` ones and a closing zero, so the default 0 is one bit and
  // picks the first group.
  for (int i = 0; i < selectors; ++i) {
    for (int k = 0; k < b.selectorValue; ++k) w.put(1, 1);
    w.put(0, 1);
  }

  const int alphabet = static_cast<int>(b.used.size()) + 2;
  for (int t = 0; t < b.groups; ++t) {
    w.put(static_cast<std::uint64_t>(b.startLength), 5);
    int length = b.startLength;
    // Bits 10 raise the length by one, 11 lower it and a single 0 accepts it. With startLength 0,
    // the first symbol of a group takes nine raises to reach 9.
    for (int s = 0; s < alphabet; ++s) {
      int target = s == 0 ? b.firstSymbolLength : 9;
      for (; length < target; ++length) w.put(2, 2);
      for (; length > target; --length) w.put(3, 2);
      w.put(0, 1);
    }
  }
  // All codes 9 bits long: the canonical code of symbol s is s itself.
  for (int s : b.symbols) w.put(static_cast<std::uint64_t>(s), 9);
}

}  // namespace

Bytes bz2Compress(ByteView data, int level) {
  // Leaves room for data that grows: 100000 bytes get a buffer of 102024. The call replaces `size`
  // with the length written.
  unsigned int size = static_cast<unsigned int>(data.size() + data.size() / 100 + 1024);
  Bytes out(size);
  // libbz2 refuses a null source even for zero bytes.
  char none = 0;
  char* source =
      data.empty() ? &none : const_cast<char*>(reinterpret_cast<const char*>(data.data()));
  int rc = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &size, source,
                                    static_cast<unsigned int>(data.size()), level, 0, 0);
  // An empty result means failure, as even a stream of no data has a header and a trailer.
  if (rc != BZ_OK) return {};
  out.resize(size);
  return out;
}

Result<Bytes> bz2Reference(ByteView compressed) {
  bz_stream s{};
  if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK) return Error{"libbz2 init failed"};
  Bytes out(4096);
  std::size_t done = 0;
  s.next_in = const_cast<char*>(reinterpret_cast<const char*>(compressed.data()));
  s.avail_in = static_cast<unsigned int>(compressed.size());
  int rc = BZ_OK;
  while (true) {
    // Growing before the call means libbz2 has room to write each time. The output pointer is set
    // again because resize may move the buffer.
    if (done == out.size()) out.resize(out.size() * 2);
    s.next_out = reinterpret_cast<char*>(out.data() + done);
    s.avail_out = static_cast<unsigned int>(out.size() - done);
    rc = BZ2_bzDecompress(&s);
    done = out.size() - s.avail_out;
    if (rc != BZ_OK) break;
    // With no input left and room to spare, the stream is cut short; without this check libbz2
    // would keep returning BZ_OK and the loop would not end. A full buffer is different, as more
    // output may still be pending.
    if (s.avail_in == 0 && s.avail_out > 0) {
      rc = BZ_UNEXPECTED_EOF;
      break;
    }
  }
  // Runs on success and on error alike, since libbz2 holds memory from the init call on.
  BZ2_bzDecompressEnd(&s);
  if (rc != BZ_STREAM_END) return Error{"libbz2 error " + std::to_string(rc)};
  out.resize(done);
  return out;
}

CraftedBlock craftBlock(ByteView content, ByteView output) {
  const std::size_t n = content.size();
  std::vector<std::size_t> rows(n);
  std::iota(rows.begin(), rows.end(), std::size_t{0});
  // Compares up to n bytes per pair, so long repeats are slow. Equal rotations must give false,
  // which std::sort requires of its ordering.
  std::sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
    for (std::size_t k = 0; k < n; ++k) {
      std::uint8_t x = content[(a + k) % n];
      std::uint8_t y = content[(b + k) % n];
      if (x != y) return x < y;
    }
    return false;
  });

  CraftedBlock block;
  bool present[256] = {};
  for (std::uint8_t c : content) present[c] = true;
  for (int v = 0; v < 256; ++v) {
    if (present[v]) block.used.push_back(static_cast<std::uint8_t>(v));
  }
  std::vector<std::uint8_t> mtf = block.used;
  std::size_t zeros = 0;
  auto flushZeros = [&] {
    // Bijective base 2: RUNA counts 1, RUNB 2, at weights 1, 2, 4, ...
    while (zeros > 0) {
      if (zeros & 1) {
        block.symbols.push_back(0);
        zeros = (zeros - 1) / 2;
      } else {
        block.symbols.push_back(1);
        zeros = (zeros - 2) / 2;
      }
    }
  };
  // For "aab" the last column is "baa": 'b' and the first 'a' each give symbol 2, the second 'a'
  // is a zero run written as 0, and 3 ends the block.
  for (std::size_t i = 0; i < n; ++i) {
    if (rows[i] == 0) block.origin = static_cast<std::uint32_t>(i);
    std::uint8_t last = content[(rows[i] + n - 1) % n];
    auto at = std::find(mtf.begin(), mtf.end(), last);
    auto index = static_cast<int>(at - mtf.begin());
    if (index == 0) {
      ++zeros;
      continue;
    }
    flushZeros();
    block.symbols.push_back(index + 1);
    mtf.erase(at);
    mtf.insert(mtf.begin(), last);
  }
  flushZeros();
  block.symbols.push_back(static_cast<int>(block.used.size()) + 1);
  block.crc = referenceCrc(output);
  return block;
}

Bytes craftStream(int level, const std::vector<CraftedBlock>& blocks,
                  std::optional<std::uint32_t> streamCrc) {
  BitWriter w;
  w.put(0x425a68, 24);
  w.put(static_cast<std::uint64_t>('0' + level), 8);
  std::uint32_t combined = 0;
  for (const CraftedBlock& b : blocks) {
    putBlock(w, b);
    // Two blocks with checksums A and B give A rotated left by one, xor B.
    combined = ((combined << 1) | (combined >> 31)) ^ b.crc;
  }
  w.put(0x177245385090, 48);
  w.put(streamCrc.value_or(combined), 32);
  return w.finish();
}

std::uint32_t referenceCrc(ByteView data) {
  std::uint32_t crc = 0xffffffffu;
  // Handles a whole byte per step; the index stays within 0..255 because both operands do. Empty
  // data gives 0.
  for (std::uint8_t b : data) crc = (crc << 8) ^ BZ2_crc32Table[(crc >> 24) ^ b];
  return ~crc;
}

Bytes randomMask(std::size_t size) {
  Bytes mask(size);
  int gap = 0;
  int toGo = 0;
  for (std::size_t k = 0; k < size; ++k) {
    if (toGo == 0) {
      toGo = BZ2_rNums[gap];
      gap = (gap + 1) % 512;
    }
    --toGo;
    // Marks the position before the last of each gap: a gap of 5 counts down 4, 3, 2, 1, 0 and
    // sets the fourth. The table starts over after 512 gaps.
    mask[k] = toGo == 1 ? 1 : 0;
  }
  return mask;
}

}  // namespace vh::test
