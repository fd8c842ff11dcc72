#include "suffix_matcher.h"

#include <divsufsort.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace vh::mkpayload {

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
    : old_(oldData), order_(std::move(order)) {}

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

  // Binary search for the place where `text` would sit among the sorted
  // suffixes; the longest match is one of the two suffixes around it. Every
  // suffix between the bounds shares at least min(lcpLo, lcpHi) bytes with
  // the text, so comparisons start there.
  std::size_t lo = 0;
  std::size_t hi = order_.size();
  std::int64_t lcpLo = 0;
  std::int64_t lcpHi = 0;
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
  Match best;
  if (lo > 0) best = {order_[lo - 1], lcpLo};
  if (lo < order_.size() && lcpHi >= best.length) best = {order_[lo], lcpHi};
  return best;
}

}  // namespace vh::mkpayload
