#include "bspatch/bzip2_block.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

#include "bspatch/bwt_walk.h"
#include "bspatch/bzip2_rand.h"

namespace vh::bzip2 {
namespace {

// Positions reserved at the first block: the block grows its working memory
// fourfold when it needs more, up to the level's block size, so that small
// blocks (a patch's control block) never reserve a full block's worth.
constexpr std::uint32_t kFirstCapacity = std::uint32_t{1} << 14;

// Longest run of RUNA/RUNB symbols, as the reference decoder bounds it.
constexpr std::uint32_t kMaxRunWeight = std::uint32_t{1} << 21;

// Moves mtf[index] to the front. Library memmove calls (which compilers
// also make of byte-shifting loops) cost more than the typical shift of a
// few dozen bytes, so whole 16-byte pieces are moved with inline loads and
// stores, and the last few bytes as two 64-bit words.
void moveToFront(std::uint8_t* mtf, int index) {
  static_assert(std::endian::native == std::endian::little);
  const std::uint8_t value = mtf[index];
  int k = index;
  for (; k >= 16; k -= 16) {
    std::uint8_t piece[16];
    std::memcpy(piece, mtf + k - 16, 16);
    std::memcpy(mtf + k - 15, piece, 16);
  }
  // Now bytes 0..k-1 move to 1..k and `value` goes to 0, with k < 16.
  std::uint64_t lo;
  std::uint64_t hi;
  std::memcpy(&lo, mtf, 8);
  std::memcpy(&hi, mtf + 8, 8);
  const std::uint64_t shiftedLo = lo << 8 | value;
  if (k < 8) {
    const std::uint64_t keep = ~std::uint64_t{0} >> (56 - 8 * k);
    lo = (shiftedLo & keep) | (lo & ~keep);
  } else {
    const std::uint64_t shiftedHi = hi << 8 | lo >> 56;
    const std::uint64_t keep = ~std::uint64_t{0} >> (56 - 8 * (k - 8));
    lo = shiftedLo;
    hi = (shiftedHi & keep) | (hi & ~keep);
  }
  std::memcpy(mtf, &lo, 8);
  std::memcpy(mtf + 8, &hi, 8);
}

Status fail(const BitReader& bits) { return Error{bits.overrun() ? kEndsEarly : kCorrupt}; }

}  // namespace

BlockDecoder::BlockDecoder(BlockLinks& links)
    : links_(links),
      selectors_(new std::uint8_t[kMaxSelectors]), tables_(new HuffmanTable[kMaxGroups]) {}

Status BlockDecoder::decode(BitReader& bits, std::uint32_t maxSize) {
  size_ = 0;
  randomised_ = bits.bits(1) != 0;
  origin_ = bits.bits(24);
  if (origin_ >= maxSize) return fail(bits);
  if (Status s = readTables(bits); !s) return s;
  if (Status s = readSymbols(bits, maxSize); !s) return s;
  if (size_ > bytesCapacity_) {
    bytesCapacity_ = std::min<std::size_t>(std::max(size_, bytesCapacity_ * 4), maxSize);
    bytes_.reset(new std::uint8_t[bytesCapacity_]);
  }
  inverseTransform(links_);
  if (randomised_) derandomise();
  return {};
}

Status BlockDecoder::readTables(BitReader& bits) {
  std::uint32_t ranges = bits.bits(16);
  symbolsInUse_ = 0;
  for (int r = 0; r < 16; ++r) {
    if (!(ranges & (0x8000u >> r))) continue;
    std::uint32_t used = bits.bits(16);
    for (int b = 0; b < 16; ++b) {
      if (used & (0x8000u >> b))
        symbolValue_[symbolsInUse_++] = static_cast<std::uint8_t>(r * 16 + b);
    }
  }
  if (symbolsInUse_ == 0) return fail(bits);

  groups_ = static_cast<int>(bits.bits(3));
  if (groups_ < 2 || groups_ > kMaxGroups) return fail(bits);

  // Selectors come move-to-front coded, each in unary. Encoders may round
  // their number up; those beyond the limit can never be used and are skipped.
  int selectors = static_cast<int>(bits.bits(15));
  if (selectors < 1) return fail(bits);
  std::uint8_t order[kMaxGroups];
  std::iota(order, order + kMaxGroups, std::uint8_t{0});
  for (int i = 0; i < selectors; ++i) {
    int j = 0;
    while (bits.bits(1)) {
      if (++j >= groups_) return fail(bits);
    }
    if (i < kMaxSelectors) {
      std::uint8_t group = order[j];
      for (; j > 0; --j) order[j] = order[j - 1];
      order[0] = group;
      selectors_[i] = group;
    }
  }
  selectorCount_ = std::min(selectors, kMaxSelectors);

  // Code lengths: a 5-bit start, then per symbol a delta walk.
  const int alphabet = symbolsInUse_ + 2;
  std::uint8_t lengths[kMaxAlphabet];
  for (int t = 0; t < groups_; ++t) {
    int length = static_cast<int>(bits.bits(5));
    for (int s = 0; s < alphabet; ++s) {
      while (true) {
        if (length < 1 || length > kMaxCodeLength) return fail(bits);
        if (!bits.bits(1)) break;
        length += bits.bits(1) ? -1 : 1;
      }
      lengths[s] = static_cast<std::uint8_t>(length);
    }
    tables_[t].build(lengths, alphabet);
  }
  if (bits.overrun()) return Error{kEndsEarly};
  return {};
}

Status BlockDecoder::readSymbols(BitReader& reader, std::uint32_t maxSize) {
  // A local copy lets the compiler keep the bit buffer in registers.
  BitReader bits = reader;
  const int endOfBlock = symbolsInUse_ + 1;
  std::uint8_t mtf[256] = {};  // whole 16-byte pieces of it are moved
  std::memcpy(mtf, symbolValue_, static_cast<std::size_t>(symbolsInUse_));
  std::fill(std::begin(byteCounts_), std::end(byteCounts_), 0u);

  BlockLinks& links = links_;
  if (links.capacity == 0) grow(links, 0, 0, maxSize);
  std::uint32_t* out = links.next.get();
  std::size_t capacity = std::min(links.capacity, maxSize);
  std::size_t n = 0;
  int group = -1;
  int left = 0;
  const HuffmanTable* table = nullptr;

  auto next = [&]() -> int {
    if (left == 0) {
      if (++group >= selectorCount_ || bits.overrun()) return -1;
      table = &tables_[selectors_[group]];
      left = kGroupSize;
    }
    --left;
    if (bits.available() < HuffmanTable::kNeedBits) bits.refill();
    return table->decode(bits);
  };
  auto failed = [&]() {
    reader = bits;
    return fail(bits);
  };

  int sym = next();
  while (sym != endOfBlock) {
    if (sym < 0) return failed();
    if (sym <= 1) {
      // RUNA and RUNB spell a repeat count of the front byte in bijective
      // base 2.
      std::uint32_t run = 0;
      std::uint32_t weight = 1;
      do {
        if (weight >= kMaxRunWeight) return failed();
        run += static_cast<std::uint32_t>(sym + 1) * weight;
        weight <<= 1;
        sym = next();
      } while (sym == 0 || sym == 1);
      if (run > capacity - n) {
        if (run > maxSize - n) return failed();
        capacity = grow(links, n, n + run, maxSize);
        out = links.next.get();
      }
      std::uint8_t value = mtf[0];
      byteCounts_[value] += run;
      std::fill_n(out + n, run, std::uint32_t{value});
      n += run;
    } else {
      if (n == capacity) {
        if (n == maxSize) return failed();
        capacity = grow(links, n, n + 1, maxSize);
        out = links.next.get();
      }
      const int index = sym - 1;
      std::uint8_t value = mtf[index];
      moveToFront(mtf, index);
      ++byteCounts_[value];
      out[n++] = value;
      sym = next();
    }
  }
  reader = bits;
  if (bits.overrun()) return Error{kEndsEarly};
  if (origin_ >= n) return Error{kCorrupt};
  size_ = n;
  return {};
}

std::size_t BlockDecoder::grow(BlockLinks& links, std::size_t keep, std::size_t need,
                               std::uint32_t maxSize) {
  const std::size_t capacity = std::min<std::size_t>(
      std::max({need, std::size_t{links.capacity} * 4, std::size_t{kFirstCapacity}}), maxSize);
  // Deliberately not value-initialised: untouched pages cost nothing.
  std::unique_ptr<std::uint32_t[]> next(new std::uint32_t[capacity]);
  std::copy_n(links.next.get(), keep, next.get());
  links.next = std::move(next);
  links.scratch.reset(new std::uint8_t[walkScratchSize(static_cast<std::uint32_t>(capacity))]);
  links.capacity = static_cast<std::uint32_t>(capacity);
  return capacity;
}

void BlockDecoder::inverseTransform(BlockLinks& shared) {
  std::uint32_t start[256];
  std::uint32_t sum = 0;
  for (int b = 0; b < 256; ++b) {
    start[b] = sum;
    sum += byteCounts_[b];
  }
  // Each position learns which position follows it in the original order,
  // kept beside its byte so that one load yields both.
  std::uint32_t* links = shared.next.get();
  const auto n = static_cast<std::uint32_t>(size_);
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t b = links[i] & 0xff;
    links[start[b]++] |= i << 8;
  }
  walkLinks(links, n, origin_, shared.scratch.get(), bytes_.get());
}

void BlockDecoder::derandomise() {
  int gap = 0;
  int toGo = 0;
  for (std::size_t k = 0; k < size_; ++k) {
    if (toGo == 0) {
      toGo = kRandomGaps[gap];
      gap = (gap + 1) & 511;
    }
    --toGo;
    if (toGo == 1) bytes_[k] ^= 1;
  }
}

}  // namespace vh::bzip2
