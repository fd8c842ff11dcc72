// The simple case folding table, generated from Unicode's CaseFolding.txt.
#pragma once

#include <cstdint>
#include <span>

namespace vh::text::detail {

/// Code points `first`, `first + stride`, ... up to `last` fold to themselves
/// plus `delta`; runs are sorted by `first` and never overlap.
struct FoldRun {
  char32_t first;
  char32_t last;
  std::int32_t delta;
  std::uint8_t stride;
};

/// Every run of the table (statuses C and S of CaseFolding.txt).
std::span<const FoldRun> foldRuns();

}  // namespace vh::text::detail
