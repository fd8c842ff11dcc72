// Decodes one bzip2 block body: Huffman-coded move-to-front symbols, then
// the inverse Burrows-Wheeler transform.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "bspatch/bit_reader.h"
#include "bspatch/huffman_table.h"
#include "support/result.h"

namespace vh::bzip2 {

/// Error texts of the bzip2 reader.
inline constexpr const char* kEndsEarly = "bzip2 data ends early";
inline constexpr const char* kCorrupt = "bzip2 data is corrupt";

/// Block-sized working memory of a decode: per position a byte (low 8 bits)
/// with the link to the next position (the bits above), and the scratch
/// memory of the walk that follows the links, about 5 bytes per byte of the
/// largest block decoded so far. Only a decode uses it, from its start to its
/// end, so decoders that take turns (a patch's three streams) share one.
struct BlockLinks {
  std::uint32_t capacity = 0;
  std::unique_ptr<std::uint32_t[]> next;
  std::unique_ptr<std::uint8_t[]> scratch;
};

/// Working memory for one block at a time: a byte per byte of the block,
/// grown as a block needs more (at most to the level's block size) and
/// reused for the next block, and the links it is handed, which must
/// outlive it.
class BlockDecoder {
 public:
  explicit BlockDecoder(BlockLinks& links);

  /// Reads a block from just after its checksum field, with at most
  /// `maxSize` bytes before run-length decoding; afterwards `bytes()` holds
  /// them, de-randomised where the block asks for it.
  Status decode(BitReader& bits, std::uint32_t maxSize);

  /// The decoded block, still in its initial run-length coding.
  std::span<const std::uint8_t> bytes() const { return {bytes_.get(), size_}; }

 private:
  static constexpr int kMaxGroups = 6;
  static constexpr int kMaxSelectors = 18002;
  static constexpr int kGroupSize = 50;

  Status readTables(BitReader& bits);
  Status readSymbols(BitReader& bits, std::uint32_t maxSize);
  // Room for `need` positions (at most maxSize) that keeps the first `keep`
  // links; returns the new capacity.
  static std::size_t grow(BlockLinks& links, std::size_t keep, std::size_t need,
                          std::uint32_t maxSize);
  void inverseTransform(BlockLinks& links);
  void derandomise();

  BlockLinks& links_;

  // Per block.
  bool randomised_ = false;
  std::uint32_t origin_ = 0;
  int symbolsInUse_ = 0;
  std::uint8_t symbolValue_[256] = {};
  int groups_ = 0;
  int selectorCount_ = 0;
  std::unique_ptr<std::uint8_t[]> selectors_;
  std::unique_ptr<HuffmanTable[]> tables_;
  std::uint32_t byteCounts_[256] = {};
  std::size_t size_ = 0;

  // Block-sized: the block's bytes in their original order.
  std::size_t bytesCapacity_ = 0;
  std::unique_ptr<std::uint8_t[]> bytes_;
};

}  // namespace vh::bzip2
