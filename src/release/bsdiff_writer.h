// Makes BSDIFF40 patches: a 32-byte header and three bzip2 blocks (control
// records, difference bytes, extra bytes).
#pragma once

#include <cstdint>
#include <vector>

#include "support/bytes.h"
#include "support/result.h"

namespace vh::release {

/// How the differ cuts a patch. Extending an alignment over a byte that it
/// explains saves `agreeGain` against literal bytes, over one it does not
/// costs `differLoss`; an exact match elsewhere starts a new control record
/// only when it explains more than `jumpMargin` bytes beyond the current
/// alignment; a record that draws on at most `shortStep` old bytes is
/// folded into literals. `classicSearch` finds matches as the classic
/// patch maker does (SuffixMatcher::classicMatch) instead of the longest.
/// `costCut` cuts the scan of the smallest patch made so far again, each
/// byte weighed by what that patch shows it costs in its block (the margin,
/// search and weights unused); `shortStep` may then be kFoldByCost or
/// kFoldAsBest. Without an earlier patch it cuts as the other settings do.
struct DifferSettings {
  std::int64_t jumpMargin = 8;
  std::int64_t shortStep = 24;
  std::int64_t agreeGain = 1;
  std::int64_t differLoss = 1;
  bool classicSearch = false;
  bool costCut = false;
};

/// A cut by cost folds each step whose bytes cost less as literals than as
/// a control record and differences.
inline constexpr std::int64_t kFoldByCost = -1;
/// A cut by cost folds as the smallest patch so far was folded.
inline constexpr std::int64_t kFoldAsBest = -2;

/// The settings that a patch of a new file of `newSize` bytes is made with,
/// smallest patch kept: more of them for smaller files.
std::vector<DifferSettings> differCandidates(std::size_t newSize);

/// A BSDIFF40 patch that turns `oldData` into `newData`; its three blocks
/// are bzip2 streams, the control and extra blocks at block size 9, the
/// difference block at 1 (9 when that is smaller for a sparse one). One patch is cut with each of
/// `candidates` (one sort of the old data for all) and the smallest kept,
/// the first of equal ones. The same inputs give the same bytes.
Result<Bytes> makeBsdiffPatchWith(ByteView oldData, ByteView newData,
                                  const std::vector<DifferSettings>& candidates);

/// makeBsdiffPatchWith() with differCandidates() for the new data.
Result<Bytes> makeBsdiffPatch(ByteView oldData, ByteView newData);

}  // namespace vh::release
