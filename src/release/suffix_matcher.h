// Longest exact matches of new data inside old data, by suffix array.
#pragma once

#include <cstdint>
#include <vector>

#include "support/bytes.h"
#include "support/result.h"

namespace vh::release {

/// A run of old bytes equal to the start of a searched text.
struct Match {
  std::int64_t position = 0;  ///< where the run starts in the old data
  std::int64_t length = 0;    ///< how many bytes agree (0: none)
};

/// The sorted suffixes of one old file, searched for the longest prefix of a
/// text that occurs anywhere in it.
class SuffixMatcher {
 public:
  /// Sorts the suffixes of `oldData`, which must stay alive and unchanged
  /// while the matcher is used; fails for data of 2 GiB or more.
  static Result<SuffixMatcher> build(ByteView oldData);

  /// The longest run of the old data that equals a prefix of `text`.
  Match longest(ByteView text) const;

  /// The match that the classic patch maker's search settles on: a binary
  /// search that takes an old suffix which is a prefix of `text` for one
  /// sorting after it, so it may end beside a shorter match, or beside
  /// another place of one as long. Cuts made with it follow the classic
  /// maker's cuts.
  Match classicMatch(ByteView text) const;

 private:
  SuffixMatcher(ByteView oldData, std::vector<std::int32_t> order);

  /// Binary search among order_[lo, hi) for the longest match, all of whose
  /// suffixes are known to share their first `known` bytes with `text`.
  Match search(ByteView text, std::size_t lo, std::size_t hi, std::int64_t known) const;

  /// Bytes that the suffix starting at `pos` shares with `text`, counted
  /// from `skip` on (both are known to agree on the first `skip` bytes).
  std::int64_t commonPrefix(std::int32_t pos, ByteView text, std::int64_t skip) const;

  ByteView old_;
  std::vector<std::int32_t> order_;  // suffix start positions in sorted order
  // Where the suffixes that begin with each pair of bytes (first byte in the
  // high half) start in order_; the pair's suffixes end where the next
  // pair's begin, apart from the one-byte suffix that sorts first among its
  // byte's.
  std::vector<std::uint32_t> pairStart_;
  std::vector<std::uint32_t> pairCount_;
};

}  // namespace vh::release
