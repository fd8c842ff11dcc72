/*
 * Builds bzip2 streams from plain bytes or from hand-set block fields, without a compression
 * library. Data goes through run-length coding, rotation sorting and move-to-front with zero-run
 * coding into a CraftedBlock; the blocks of a stream then share one bit writer, because a block
 * may start in the middle of a byte. Fields are written as given, without checks, so tests can
 * produce malformed streams too. The transform works on run-length coded bytes, while the block
 * checksum covers the bytes after decoding.
 */
#include "bzip2_craft.h"

#include <algorithm>
#include <numeric>

namespace vh::test {
namespace {

class BitWriter {
 public:
  // Appends the low `bits` bits of `value`, highest first; `acc_` keeps the `n_` bits that do not
  // fill a byte yet.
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
    // The last partial byte is padded with zero bits on the right: pending bits 101 become 0xa0.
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

  // A two-level map, highest bit first: 'a' is 0x61, so it sets 0x8000 >> 6 here and 0x8000 >> 1
  // in the map of its range. Ranges without bytes get no map.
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
  for (int i = 0; i < selectors; ++i) {
    for (int k = 0; k < b.selectorValue; ++k) w.put(1, 1);
    w.put(0, 1);
  }

  // Two run symbols, one symbol per MTF position except 0, and the end of block.
  const int alphabet = static_cast<int>(b.used.size()) + 2;
  for (int t = 0; t < b.groups; ++t) {
    w.put(static_cast<std::uint64_t>(b.startLength), 5);
    int length = b.startLength;
    for (int s = 0; s < alphabet; ++s) {
      // Only symbol 0 takes the special length. With firstSymbolLength 21 it writes twelve steps
      // up from 9, and symbol 1 then writes twelve steps back down.
      int target = s == 0 ? b.firstSymbolLength : 9;
      for (; length < target; ++length) w.put(2, 2);
      for (; length > target; --length) w.put(3, 2);
      w.put(0, 1);
    }
  }
  // All codes 9 bits long: the canonical code of symbol s is s itself.
  for (int s : b.symbols) w.put(static_cast<std::uint64_t>(s), 9);
}

// Start positions of the rotations of `s` in sorted order, by doubling the
// compared prefix (equal rotations may come in any order: their rows are equal).
std::vector<std::size_t> sortedRotations(ByteView s) {
  const std::size_t n = s.size();
  std::vector<std::size_t> order(n);
  std::vector<std::size_t> rank(s.begin(), s.end());
  std::vector<std::size_t> next(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  for (std::size_t k = 1;; k *= 2) {
    // Ranks order the first k bytes of each rotation, so a pair of them orders 2k bytes. The input
    // must not be empty, as order[0] is read below.
    auto key = [&](std::size_t i) { return std::make_pair(rank[i], rank[(i + k) % n]); };
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    next[order[0]] = 0;
    for (std::size_t i = 1; i < n; ++i) {
      next[order[i]] = next[order[i - 1]] + (key(order[i - 1]) < key(order[i]) ? 1 : 0);
    }
    // Replaced only now, because `key` reads the old ranks while `next` is filled. Input such as
    // "abab" never gets distinct ranks and ends through k >= n.
    rank = next;
    if (k >= n || rank[order[n - 1]] == n - 1) return order;
  }
}

// The initial run-length coding: four equal bytes, then a count of more (0..255).
Bytes runLengthCode(ByteView data) {
  Bytes out;
  for (std::size_t i = 0; i < data.size();) {
    // A run stops at 259, four bytes plus the largest count; 260 equal bytes become one full run
    // and a single byte.
    std::size_t run = 1;
    while (i + run < data.size() && data[i + run] == data[i] && run < 255 + 4) ++run;
    if (run >= 4) {
      out.insert(out.end(), 4, data[i]);
      out.push_back(static_cast<std::uint8_t>(run - 4));
    } else {
      out.insert(out.end(), run, data[i]);
    }
    i += run;
  }
  return out;
}

}  // namespace

// For "banana" the last column is "nnbaaa", the origin is row 3 and the symbols are 3, 0, 3, 3, 1,
// 4.
CraftedBlock craftBlock(ByteView content, ByteView output) {
  const std::size_t n = content.size();
  const std::vector<std::size_t> rows = sortedRotations(content);

  CraftedBlock block;
  bool present[256] = {};
  for (std::uint8_t c : content) present[c] = true;
  for (int v = 0; v < 256; ++v) {
    if (present[v]) block.used.push_back(static_cast<std::uint8_t>(v));
  }
  std::vector<std::uint8_t> mtf = block.used;
  std::size_t zeros = 0;
  // Must run before each literal and once after the loop, or pending zeros would land in the wrong
  // place. Five zeros give RUNA, then RUNB: 1 + 2 * 2.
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
  block.crc = blockChecksum(output);
  return block;
}

std::uint32_t blockChecksum(ByteView data) {
  std::uint32_t crc = 0xffffffffu;
  for (std::uint8_t b : data) {
    crc ^= std::uint32_t{b} << 24;
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return ~crc;
}

Bytes craftCompress(ByteView data, int level) {
  // Pieces of 20000 bytes stay below even a level 1 block after run-length
  // coding, which can grow data by a quarter at most.
  constexpr std::size_t kPiece = 20000;
  std::vector<CraftedBlock> blocks;
  // Empty data makes no block, which leaves a stream of header and trailer with checksum 0.
  for (std::size_t at = 0; at < data.size(); at += kPiece) {
    ByteView piece = data.subspan(at, std::min(kPiece, data.size() - at));
    blocks.push_back(craftBlock(runLengthCode(piece), piece));
  }
  return craftStream(level, blocks);
}

Bytes craftStream(int level, const std::vector<CraftedBlock>& blocks,
                  std::optional<std::uint32_t> streamCrc) {
  BitWriter w;
  w.put(0x425a68, 24);
  w.put(static_cast<std::uint64_t>('0' + level), 8);
  std::uint32_t combined = 0;
  for (const CraftedBlock& b : blocks) {
    putBlock(w, b);
    // Rotates left by one before mixing in the block's checksum, so the order of blocks matters.
    combined = ((combined << 1) | (combined >> 31)) ^ b.crc;
  }
  w.put(0x177245385090, 48);
  w.put(streamCrc.value_or(combined), 32);
  return w.finish();
}

}  // namespace vh::test
