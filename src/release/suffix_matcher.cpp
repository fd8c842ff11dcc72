#include "release/suffix_matcher.h"

#include <divsufsort.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace vh::release {

Result<SuffixMatcher> SuffixMatcher::build(ByteView oldData) {
  if (oldData.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return Error{"old file too large to compare (2 GiB or more)"};
  }
  std::vector<std::int32_t> order(oldData.size());
  if (!oldData.empty()) {
    auto n = static_cast<saidx_t>(oldData.size());
    if (divsufsort(oldData.data(), order.data(), n) != 0) {
      return Error{"suffix sorting failed"};
    }
  }
  return SuffixMatcher(oldData, std::move(order));
}

SuffixMatcher::SuffixMatcher(ByteView oldData, std::vector<std::int32_t> order)
    : old_(oldData), order_(std::move(order)), pairStart_(65536), pairCount_(65536) {
  // Suffixes are sorted by their first two bytes before anything else, so
  // counting the pairs gives each pair's range in order_ without touching
  // it. The last byte alone is a suffix too; it sorts before every longer
  // suffix that begins with the same byte.
  if (old_.size() < 2) return;
  for (std::size_t i = 0; i + 1 < old_.size(); ++i) ++pairCount_[old_[i] << 8 | old_[i + 1]];
  std::uint32_t last = old_.back();
  std::uint32_t at = 0;
  for (std::uint32_t pair = 0; pair < 65536; ++pair) {
    if ((pair & 0xff) == 0 && (pair >> 8) == last) ++at;
    pairStart_[pair] = at;
    at += pairCount_[pair];
  }
}

std::int64_t SuffixMatcher::commonPrefix(std::int32_t pos, ByteView text, std::int64_t skip) const {
  const std::uint8_t* a = old_.data() + pos;
  auto limit =
      static_cast<std::int64_t>(std::min(old_.size() - static_cast<std::size_t>(pos), text.size()));
  std::int64_t i = skip;
  while (i < limit && a[i] == text[static_cast<std::size_t>(i)]) ++i;
  return i;
}

Match SuffixMatcher::longest(ByteView text) const {
  if (order_.empty() || text.empty()) return {};
  if (text.size() >= 2) {
    // The longest match lies among the suffixes that begin with the text's
    // first two bytes, when there are any.
    std::uint32_t pair = text[0] << 8 | text[1];
    if (pairCount_[pair] > 0) {
      return search(text, pairStart_[pair], pairStart_[pair] + pairCount_[pair], 2);
    }
  }
  return search(text, 0, order_.size(), 0);
}

Match SuffixMatcher::classicMatch(ByteView text) const {
  if (order_.empty() || text.empty()) return {};
  // The classic search runs over the suffixes with the empty one first:
  // place 0 is the end of the old data, place k is order_[k - 1]. Every
  // suffix between the bounds shares at least min(lcpSt, lcpEn) bytes with
  // the text, so comparisons start there; that changes no comparison.
  const auto oldSize = static_cast<std::int64_t>(old_.size());
  auto at = [&](std::size_t k) {
    return k == 0 ? static_cast<std::int32_t>(oldSize) : order_[k - 1];
  };
  std::size_t st = 0;
  std::size_t en = old_.size();
  std::int64_t lcpSt = 0;
  std::int64_t lcpEn = commonPrefix(at(en), text, 0);
  while (en - st >= 2) {
    std::size_t x = st + (en - st) / 2;
    std::int32_t pos = at(x);
    std::int64_t same = commonPrefix(pos, text, std::min(lcpSt, lcpEn));
    bool below = same < std::min<std::int64_t>(oldSize - pos, text.size()) &&
                 old_[static_cast<std::size_t>(pos + same)] < text[static_cast<std::size_t>(same)];
    if (below) {
      st = x;
      lcpSt = same;
    } else {
      en = x;
      lcpEn = same;
    }
  }
  return lcpSt > lcpEn ? Match{at(st), lcpSt} : Match{at(en), lcpEn};
}

Match SuffixMatcher::search(ByteView text, std::size_t lo, std::size_t hi,
                            std::int64_t known) const {
  // Binary search for the place where `text` would sit among the sorted
  // suffixes; the longest match is one of the two suffixes around it. Every
  // suffix between the bounds shares at least min(lcpLo, lcpHi) bytes with
  // the text, so comparisons start there.
  const std::size_t first = lo;
  const std::size_t end = hi;
  std::int64_t lcpLo = known;
  std::int64_t lcpHi = known;
  while (lo < hi) {
    std::size_t mid = lo + (hi - lo) / 2;
    std::int32_t pos = order_[mid];
    std::int64_t common = commonPrefix(pos, text, std::min(lcpLo, lcpHi));
    auto suffixLen = static_cast<std::int64_t>(old_.size()) - pos;
    bool suffixBelow;
    if (common == static_cast<std::int64_t>(text.size())) {
      return {pos, common};  // the whole text occurs here: nothing is longer
    } else if (common == suffixLen) {
      suffixBelow = true;  // the suffix is a proper prefix of the text
    } else {
      suffixBelow =
          old_[static_cast<std::size_t>(pos + common)] < text[static_cast<std::size_t>(common)];
    }
    if (suffixBelow) {
      lo = mid + 1;
      lcpLo = common;
    } else {
      hi = mid;
      lcpHi = common;
    }
  }

  // The bounds' common lengths are already known: lcpLo belongs to the
  // suffix just below the place (lo - 1), lcpHi to the one at it (lo).
  // Suffixes outside [first, end) were never compared and share less.
  Match best;
  if (lo > first) best = {order_[lo - 1], lcpLo};
  if (lo < end && lcpHi >= best.length) best = {order_[lo], lcpHi};
  return best;
}

}  // namespace vh::release
