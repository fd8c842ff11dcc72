#include "release/bsdiff_writer.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "bspatch/format_int.h"
#include "release/bzip2_compress.h"
#include "release/suffix_matcher.h"

namespace vh::release {
namespace {

// One control record with the places it reads: `add` bytes of new data from
// newStart are old bytes from oldStart plus differences, the next `copy`
// bytes are literal, then the old position moves by `seek`.
struct Step {
  std::int64_t newStart = 0;
  std::int64_t oldStart = 0;
  std::int64_t add = 0;
  std::int64_t copy = 0;
  std::int64_t seek = 0;
};

// Walks the new data once, finding where it is best described by old bytes
// plus small differences and where by literal bytes (the bsdiff method:
// exact matches from the suffix array, grown while at least half the bytes
// agree).
class Differ {
 public:
  Differ(ByteView oldData, ByteView newData, const SuffixMatcher& matcher,
         const DifferSettings& settings)
      : old_(oldData), new_(newData), matcher_(matcher), settings_(settings) {}

  std::vector<Step> run();

 private:
  std::int64_t oldSize() const { return static_cast<std::int64_t>(old_.size()); }
  std::int64_t newSize() const { return static_cast<std::int64_t>(new_.size()); }
  std::uint8_t oldAt(std::int64_t i) const { return old_[static_cast<std::size_t>(i)]; }
  std::uint8_t newAt(std::int64_t i) const { return new_[static_cast<std::size_t>(i)]; }

  // Whether new[i] equals the old byte at i + offset.
  bool agrees(std::int64_t i, std::int64_t offset) const {
    std::int64_t j = i + offset;
    return j >= 0 && j < oldSize() && oldAt(j) == newAt(i);
  }

  // Records the step that covers new[prevScan_, scan) and leaves the old
  // position lined up with matchPos for the match found at scan.
  void addStep(std::int64_t scan, std::int64_t matchPos);

  ByteView old_;
  ByteView new_;
  const SuffixMatcher& matcher_;
  const DifferSettings& settings_;
  std::vector<Step> steps_;
  // Where the previous step ended, in new and in old.
  std::int64_t prevScan_ = 0;
  std::int64_t prevPos_ = 0;
};

std::vector<Step> Differ::run() {
  std::int64_t scan = 0;
  std::int64_t matchLen = 0;
  std::int64_t matchPos = 0;
  std::int64_t offset = 0;  // old position minus new position of the last step
  while (scan < newSize()) {
    // How many bytes of the current match the old alignment (`offset`)
    // already explains; a match is only worth a new step if it explains
    // clearly more.
    std::int64_t explained = 0;
    scan += matchLen;
    std::int64_t scored = scan;
    for (; scan < newSize(); ++scan) {
      ByteView rest = new_.subspan(static_cast<std::size_t>(scan));
      Match m = settings_.classicSearch ? matcher_.classicMatch(rest) : matcher_.longest(rest);
      matchLen = m.length;
      matchPos = m.position;
      for (; scored < scan + matchLen; ++scored) {
        if (agrees(scored, offset)) ++explained;
      }
      bool sameAlignment = matchLen == explained && matchLen != 0;
      if (sameAlignment || matchLen > explained + settings_.jumpMargin) break;
      // Slide the scored window: its first byte leaves it.
      if (agrees(scan, offset)) --explained;
    }
    if (matchLen == explained && scan != newSize()) continue;

    addStep(scan, matchPos);
    offset = matchPos - scan;
  }
  return std::move(steps_);
}

void Differ::addStep(std::int64_t scan, std::int64_t matchPos) {
  // Grow the previous alignment forwards from where it ended, keeping the
  // length at which the agreeing bytes, weighed against the others, save
  // the most over literal bytes.
  const std::int64_t gain = settings_.agreeGain;
  const std::int64_t loss = settings_.differLoss;
  std::int64_t forward = 0;
  {
    std::int64_t score = 0;
    std::int64_t bestScore = 0;
    for (std::int64_t i = 0; prevScan_ + i < scan && prevPos_ + i < oldSize();) {
      score += oldAt(prevPos_ + i) == newAt(prevScan_ + i) ? gain : -loss;
      ++i;
      if (score > bestScore) {
        bestScore = score;
        forward = i;
      }
    }
  }

  // Grow the new match backwards the same way (not at the end of the data,
  // where there is no match to grow).
  std::int64_t backward = 0;
  if (scan < newSize()) {
    std::int64_t score = 0;
    std::int64_t bestScore = 0;
    for (std::int64_t i = 1; scan >= prevScan_ + i && matchPos >= i; ++i) {
      score += oldAt(matchPos - i) == newAt(scan - i) ? gain : -loss;
      if (score > bestScore) {
        bestScore = score;
        backward = i;
      }
    }
  }

  // Where the two grown parts overlap, split the overlap at the point that
  // leaves the most agreeing bytes on both sides.
  if (prevScan_ + forward > scan - backward) {
    std::int64_t overlap = (prevScan_ + forward) - (scan - backward);
    std::int64_t balance = 0;
    std::int64_t bestBalance = 0;
    std::int64_t keep = 0;  // bytes of the overlap given to the forward part
    for (std::int64_t i = 0; i < overlap; ++i) {
      std::int64_t f = forward - overlap + i;
      if (newAt(prevScan_ + f) == oldAt(prevPos_ + f)) ++balance;
      std::int64_t b = scan - backward + i;
      if (newAt(b) == oldAt(matchPos - backward + i)) --balance;
      if (balance > bestBalance) {
        bestBalance = balance;
        keep = i + 1;
      }
    }
    forward += keep - overlap;
    backward -= keep;
  }

  std::int64_t literalEnd = scan - backward;
  steps_.push_back({prevScan_, prevPos_, forward, literalEnd - (prevScan_ + forward),
                    (matchPos - backward) - (prevPos_ + forward)});

  prevScan_ = scan - backward;
  prevPos_ = matchPos - backward;
}

// Folds each short step into the one before it: its bytes become literals
// and the old position skips over what it would have read. A step that
// draws on few old bytes can cost more as a control record than its bytes
// cost as literals.
std::vector<Step> foldShortSteps(const std::vector<Step>& steps, std::int64_t shortStep) {
  std::vector<Step> folded;
  for (const Step& step : steps) {
    if (!folded.empty() && step.add <= shortStep) {
      Step& prev = folded.back();
      prev.copy += step.add + step.copy;
      prev.seek += step.add + step.seek;
    } else {
      folded.push_back(step);
    }
  }
  return folded;
}

// The patch for `steps`: header and the three blocks, each compressed as it
// is made (the difference and extra blocks are as large as the new data
// together, so neither is ever held whole).
Result<Bytes> assemble(ByteView oldData, ByteView newData, const std::vector<Step>& steps) {
  Bytes controlBlock;
  controlBlock.reserve(24 * steps.size());
  Bzip2Writer diff, extra;
  constexpr std::size_t kPiece = 1 << 16;
  Bytes piece;
  piece.reserve(kPiece);
  for (const Step& step : steps) {
    for (std::int64_t i = 0; i < step.add; ++i) {
      auto n = newData[static_cast<std::size_t>(step.newStart + i)];
      auto o = oldData[static_cast<std::size_t>(step.oldStart + i)];
      piece.push_back(static_cast<std::uint8_t>(n - o));
      if (piece.size() == kPiece) {
        if (Status ok = diff.add(piece); !ok) return ok.error();
        piece.clear();
      }
    }
    if (Status ok = extra.add(newData.subspan(static_cast<std::size_t>(step.newStart + step.add),
                                              static_cast<std::size_t>(step.copy)));
        !ok) {
      return ok.error();
    }
    appendFormatInt(controlBlock, step.add);
    appendFormatInt(controlBlock, step.copy);
    appendFormatInt(controlBlock, step.seek);
  }
  if (Status ok = diff.add(piece); !ok) return ok.error();

  auto control = bzip2Compress(controlBlock);
  if (!control) return control.error();
  auto diffBlock = diff.finish();
  if (!diffBlock) return diffBlock.error();
  auto extraBlock = extra.finish();
  if (!extraBlock) return extraBlock.error();
  Bytes patch{'B', 'S', 'D', 'I', 'F', 'F', '4', '0'};
  appendFormatInt(patch, static_cast<std::int64_t>(control->size()));
  appendFormatInt(patch, static_cast<std::int64_t>(diffBlock->size()));
  appendFormatInt(patch, static_cast<std::int64_t>(newData.size()));
  for (const Bytes* block : {&*control, &*diffBlock, &*extraBlock}) {
    patch.insert(patch.end(), block->begin(), block->end());
  }
  return patch;
}

// Whether two settings walk the data alike (they may fold differently).
bool sameWalk(const DifferSettings& a, const DifferSettings& b) {
  return a.jumpMargin == b.jumpMargin && a.agreeGain == b.agreeGain &&
         a.differLoss == b.differLoss && a.classicSearch == b.classicSearch;
}

}  // namespace

std::vector<DifferSettings> differCandidates(std::size_t newSize) {
  // Each wins on some files (see bench/mkpayload). The first three walk the
  // data alike and cost a compression each: the classic margin and fold; a
  // smaller fold, better on large programs; no fold, the classic maker's
  // cut, better on some data tables. The other two walk it again, which
  // costs about as much as the first walk, so they are tried on smaller
  // files only: a looser margin, better on translated texts; a margin
  // between, better on libraries; and the classic maker's own cut, found
  // with its search, never larger than its patch (a few data tables).
  constexpr std::size_t kSecondWalksUpTo = 2 << 20;
  std::vector<DifferSettings> candidates = {{8, 24, 1, 1}, {8, 12, 1, 1}, {8, 0, 1, 1}};
  if (newSize <= kSecondWalksUpTo) {
    candidates.push_back({4, 24, 1, 1});
    candidates.push_back({6, 24, 1, 1});
    candidates.push_back({8, 0, 1, 1, true});
  }
  return candidates;
}

Result<Bytes> makeBsdiffPatchWith(ByteView oldData, ByteView newData,
                                  const std::vector<DifferSettings>& candidates) {
  auto matcher = SuffixMatcher::build(oldData);
  if (!matcher) return matcher.error();
  Result<Bytes> best = Error{"no differ settings to try"};
  std::vector<Step> walked;
  const DifferSettings* lastWalk = nullptr;
  for (const DifferSettings& settings : candidates) {
    if (!lastWalk || !sameWalk(*lastWalk, settings)) {
      walked = Differ(oldData, newData, *matcher, settings).run();
      lastWalk = &settings;
    }
    std::vector<Step> steps = foldShortSteps(walked, settings.shortStep);
    auto patch = assemble(oldData, newData, steps);
    if (!patch) return patch.error();
    // The first of equal sizes is kept, so the same inputs give the same bytes.
    if (!best || patch->size() < best->size()) best = std::move(patch);
  }
  return best;
}

Result<Bytes> makeBsdiffPatch(ByteView oldData, ByteView newData) {
  return makeBsdiffPatchWith(oldData, newData, differCandidates(newData.size()));
}

}  // namespace vh::release
