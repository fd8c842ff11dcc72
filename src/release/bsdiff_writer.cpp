#include "release/bsdiff_writer.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "bspatch/format_int.h"
#include "release/bzip2_compress.h"
#include "release/patch_costs.h"
#include "release/suffix_matcher.h"

namespace vh::release {
namespace {

// The bzip2 block size (in 100,000 bytes) of a patch's difference block:
// bzip2 sorts and codes each block on its own, and the changes of a program
// differ from one part of it to the next, so blocks of 100,000 bytes make
// its difference block smaller (6 % on a large library). A sparse one may
// come out smaller at size 9 (withSparseDifferenceBlock). The control and
// extra blocks are compressed at size 9, as the classic patch maker does.
constexpr int kDiffLevel = 1;
constexpr int kSparseDiffLevel = 9;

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

// Where the scan lines the new data up with the old anew: new[scan...]
// starts an exact match at old[matchPos...]. The last one is at the end of
// the new data.
struct Jump {
  std::int64_t scan = 0;
  std::int64_t matchPos = 0;
};

// Where the difference of new[i] and old[j] is weighed (its first cost in
// ByteCosts::diff): by how many of the two bytes before it in the same
// alignment agree. bzip2 makes a run of zero differences almost free and a
// lone non-zero one dear, which the counts of the values alone cannot tell.
std::size_t differenceContext(ByteView oldData, ByteView newData, std::int64_t i, std::int64_t j) {
  std::size_t agreeing = 0;
  for (std::int64_t back = 1; back <= 2; ++back) {
    if (i >= back && j >= back &&
        oldData[static_cast<std::size_t>(j - back)] ==
            newData[static_cast<std::size_t>(i - back)]) {
      ++agreeing;
    }
  }
  return agreeing * 256;
}

// Where the difference of new[i] and old[j] is found in ByteCosts::diff: its
// context's costs, then the difference's value.
std::size_t differenceCostIndex(ByteView oldData, ByteView newData, std::int64_t i,
                                std::int64_t j) {
  const auto n = newData[static_cast<std::size_t>(i)];
  const auto o = oldData[static_cast<std::size_t>(j)];
  return differenceContext(oldData, newData, i, j) + static_cast<std::uint8_t>(n - o);
}

// Reads the new data with the old data at its side.
class Pair {
 public:
  Pair(ByteView oldData, ByteView newData) : old_(oldData), new_(newData) {}

 protected:
  std::int64_t oldSize() const { return static_cast<std::int64_t>(old_.size()); }
  std::int64_t newSize() const { return static_cast<std::int64_t>(new_.size()); }
  std::uint8_t oldAt(std::int64_t i) const { return old_[static_cast<std::size_t>(i)]; }
  std::uint8_t newAt(std::int64_t i) const { return new_[static_cast<std::size_t>(i)]; }

  // Whether new[i] equals the old byte at i + offset.
  bool agrees(std::int64_t i, std::int64_t offset) const {
    std::int64_t j = i + offset;
    return j >= 0 && j < oldSize() && oldAt(j) == newAt(i);
  }

  ByteView old_;
  ByteView new_;
};

// Walks the new data once, finding the places where an exact match from the
// suffix array explains clearly more than the current alignment (the bsdiff
// method). Where the steps between them begin and end is the cut's business
// (Cutter), so one scan serves cuts of any weights.
class Scanner : Pair {
 public:
  Scanner(ByteView oldData, ByteView newData, const SuffixMatcher& matcher,
          const DifferSettings& settings)
      : Pair(oldData, newData), matcher_(matcher), settings_(settings) {}

  std::vector<Jump> run() const;

 private:
  const SuffixMatcher& matcher_;
  const DifferSettings& settings_;
};

std::vector<Jump> Scanner::run() const {
  std::vector<Jump> jumps;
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

    jumps.push_back({scan, matchPos});
    offset = matchPos - scan;
  }
  return jumps;
}

// Cuts the new data into steps at the scan's jumps: each alignment grown
// forwards and the next one backwards while the agreeing bytes, weighed
// against the others, save the most over literal bytes.
class Cutter : Pair {
 public:
  Cutter(ByteView oldData, ByteView newData, std::int64_t gain, std::int64_t loss,
         const ByteCosts* costs)
      : Pair(oldData, newData), gain_(gain), loss_(loss), costs_(costs) {}

  std::vector<Step> run(const std::vector<Jump>& jumps);

 private:
  // Records the step that covers new[prevScan_, scan) and leaves the old
  // position lined up with matchPos for the match found at scan.
  void addStep(std::int64_t scan, std::int64_t matchPos);

  // What describing new[i] by the old byte at j saves over a literal byte.
  std::int64_t saving(std::int64_t i, std::int64_t j) const {
    if (costs_ != nullptr) {
      return costs_->literal[newAt(i)] - costs_->diff[differenceCostIndex(old_, new_, i, j)];
    }
    return oldAt(j) == newAt(i) ? gain_ : -loss_;
  }

  std::int64_t gain_;
  std::int64_t loss_;
  const ByteCosts* costs_;
  std::vector<Step> steps_;
  // Where the previous step ended, in new and in old.
  std::int64_t prevScan_ = 0;
  std::int64_t prevPos_ = 0;
};

std::vector<Step> Cutter::run(const std::vector<Jump>& jumps) {
  steps_.reserve(jumps.size());  // one step per jump
  for (const Jump& jump : jumps) addStep(jump.scan, jump.matchPos);
  return std::move(steps_);
}

void Cutter::addStep(std::int64_t scan, std::int64_t matchPos) {
  // Grow the previous alignment forwards from where it ended, keeping the
  // length at which the agreeing bytes, weighed against the others, save
  // the most over literal bytes.
  std::int64_t forward = 0;
  {
    std::int64_t score = 0;
    std::int64_t bestScore = 0;
    for (std::int64_t i = 0; prevScan_ + i < scan && prevPos_ + i < oldSize();) {
      score += saving(prevScan_ + i, prevPos_ + i);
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
      score += saving(scan - i, matchPos - i);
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

// A digest of `steps` (FNV-1a over their fields), to tell cuts apart.
std::uint64_t stepsDigest(const std::vector<Step>& steps) {
  std::uint64_t h = 14695981039346656037u;
  for (const Step& step : steps) {
    for (std::int64_t v : {step.newStart, step.oldStart, step.add, step.copy, step.seek}) {
      h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211u;
    }
  }
  return h;
}

// The costs that the patch `patch`, made of `steps`, shows.
ByteCosts measureCosts(ByteView oldData, ByteView newData, const std::vector<Step>& steps,
                       ByteView patch) {
  std::vector<std::uint64_t> diff(kDiffContexts * 256);
  std::array<std::uint64_t, 256> literal{};
  for (const Step& step : steps) {
    for (std::int64_t i = 0; i < step.add; ++i) {
      ++diff[differenceCostIndex(oldData, newData, step.newStart + i, step.oldStart + i)];
    }
    for (std::int64_t i = 0; i < step.copy; ++i) {
      ++literal[newData[static_cast<std::size_t>(step.newStart + step.add + i)]];
    }
  }
  BlockSizes sizes = blockSizes(patch);
  ByteCosts costs;
  costs.diff = contextCosts(diff, sizes.diff);
  costs.literal = blockCosts(literal, sizes.extra);
  costs.record =
      steps.empty() ? 0 : sizes.control * 8 * 65536 / static_cast<std::int64_t>(steps.size());
  return costs;
}

// Folds each step that `picked` chooses into the one before it: its bytes
// become literals and the old position skips over what it would have read.
template <typename Pick>
std::vector<Step> foldSteps(const std::vector<Step>& steps, Pick picked) {
  std::vector<Step> folded;
  for (const Step& step : steps) {
    if (!folded.empty() && picked(step)) {
      Step& prev = folded.back();
      prev.copy += step.add + step.copy;
      prev.seek += step.add + step.seek;
    } else {
      folded.push_back(step);
    }
  }
  return folded;
}

// Folds each short step: one that draws on few old bytes can cost more as
// a control record than its bytes cost as literals.
std::vector<Step> foldShortSteps(const std::vector<Step>& steps, std::int64_t shortStep) {
  return foldSteps(steps, [&](const Step& step) { return step.add <= shortStep; });
}

// Folds each step whose bytes cost less as literals than its record and its
// differences do, by `costs`.
std::vector<Step> foldByCost(ByteView oldData, ByteView newData, const std::vector<Step>& steps,
                             const ByteCosts& costs) {
  return foldSteps(steps, [&](const Step& step) {
    std::int64_t asLiterals = 0;
    std::int64_t asStep = costs.record;
    for (std::int64_t i = 0; i < step.add; ++i) {
      asLiterals += costs.literal[newData[static_cast<std::size_t>(step.newStart + i)]];
      asStep += costs.diff[differenceCostIndex(oldData, newData, step.newStart + i,
                                               step.oldStart + i)];
    }
    return asLiterals <= asStep;
  });
}

// The difference or the extra block of a patch.
enum class Block { diff, extra };

// How many bytes `block` of `steps` holds before compression.
std::int64_t blockLength(const std::vector<Step>& steps, Block block) {
  std::int64_t length = 0;
  for (const Step& step : steps) length += block == Block::diff ? step.add : step.copy;
  return length;
}

// `block` of the patch for `steps`, compressed at bzip2 block size `level`
// as it is made (the difference and extra blocks are as large as the new
// data together, so neither is ever held whole).
Result<Bytes> compressBlock(ByteView oldData, ByteView newData, const std::vector<Step>& steps,
                            Block block, int level) {
  Bzip2Writer writer(level);
  if (block == Block::extra) {
    for (const Step& step : steps) {
      if (Status ok = writer.add(newData.subspan(static_cast<std::size_t>(step.newStart + step.add),
                                                 static_cast<std::size_t>(step.copy)));
          !ok) {
        return ok.error();
      }
    }
    return writer.finish();
  }
  constexpr std::size_t kPiece = 1 << 16;
  Bytes piece;
  piece.reserve(kPiece);
  for (const Step& step : steps) {
    for (std::int64_t i = 0; i < step.add; ++i) {
      auto n = newData[static_cast<std::size_t>(step.newStart + i)];
      auto o = oldData[static_cast<std::size_t>(step.oldStart + i)];
      piece.push_back(static_cast<std::uint8_t>(n - o));
      if (piece.size() == kPiece) {
        if (Status ok = writer.add(piece); !ok) return ok.error();
        piece.clear();
      }
    }
  }
  if (Status ok = writer.add(piece); !ok) return ok.error();
  return writer.finish();
}

// The patch of the three compressed blocks: the header, then each block.
Bytes joinBlocks(const Bytes& control, const Bytes& diff, const Bytes& extra, std::size_t newSize) {
  Bytes patch{'B', 'S', 'D', 'I', 'F', 'F', '4', '0'};
  appendFormatInt(patch, static_cast<std::int64_t>(control.size()));
  appendFormatInt(patch, static_cast<std::int64_t>(diff.size()));
  appendFormatInt(patch, static_cast<std::int64_t>(newSize));
  for (const Bytes* block : {&control, &diff, &extra}) {
    patch.insert(patch.end(), block->begin(), block->end());
  }
  return patch;
}

// The patch for `steps`: header and the three blocks.
Result<Bytes> assemble(ByteView oldData, ByteView newData, const std::vector<Step>& steps) {
  Bytes controlBlock;
  controlBlock.reserve(24 * steps.size());
  for (const Step& step : steps) {
    appendFormatInt(controlBlock, step.add);
    appendFormatInt(controlBlock, step.copy);
    appendFormatInt(controlBlock, step.seek);
  }
  auto control = bzip2Compress(controlBlock);
  if (!control) return control.error();
  auto diff = compressBlock(oldData, newData, steps, Block::diff, kDiffLevel);
  if (!diff) return diff.error();
  auto extra = compressBlock(oldData, newData, steps, Block::extra, 9);
  if (!extra) return extra.error();
  return joinBlocks(*control, *diff, *extra, newData.size());
}

// `patch`, made of `steps`, with its difference block compressed in blocks
// of 900,000 bytes instead when that comes out smaller. Tried only on a
// block that shrank below 1 % of its length: where the changes are that
// sparse, the code tables that each bzip2 block carries can weigh more than
// what the smaller blocks gain.
Result<Bytes> withSparseDifferenceBlock(ByteView oldData, ByteView newData,
                                        const std::vector<Step>& steps, Bytes patch) {
  BlockSizes sizes = blockSizes(patch);
  const std::int64_t length = blockLength(steps, Block::diff);
  // The first run-length stage makes at most 5 bytes of 4, so a block that
  // fits 100,000 bytes whole compresses alike at both sizes.
  if (length * 5 <= (std::int64_t{kDiffLevel} * 100000 - 19) * 4) return patch;
  if (sizes.diff * 100 >= length) return patch;
  auto trial = compressBlock(oldData, newData, steps, Block::diff, kSparseDiffLevel);
  if (!trial) return trial.error();
  if (static_cast<std::int64_t>(trial->size()) >= sizes.diff) return patch;
  const auto at = [&](std::int64_t from, std::int64_t count) {
    return Bytes(patch.begin() + 32 + from, patch.begin() + 32 + from + count);
  };
  return joinBlocks(at(0, sizes.control), *trial, at(sizes.control + sizes.diff, sizes.extra),
                    newData.size());
}

// Whether two settings scan the data alike (they may cut and fold
// differently).
bool sameScan(const DifferSettings& a, const DifferSettings& b) {
  return a.jumpMargin == b.jumpMargin && a.classicSearch == b.classicSearch;
}

}  // namespace

std::vector<DifferSettings> differCandidates(std::size_t newSize) {
  // Each wins on some files (see bench/mkpayload). The first three scan the
  // data alike and cost a compression each: the classic margin and fold; a
  // smaller fold, better on large programs; no fold, the classic maker's
  // cut, better on some data tables (tried on smaller files only, as it
  // never won on a large one). The next two scan it again, which costs
  // about as much as the first scan, so they are tried on smaller files
  // only too: a looser margin, better on translated texts; and the
  // classic maker's own cut, found with its search, never larger than its
  // patch (a few data tables). Then the smallest patch so far is cut again
  // by what its bytes cost, and the smallest after that again (the costs
  // move with the cut): folded by size and, on smaller files, by cost
  // too; better on large programs, translated texts and art. A cut by cost
  // needs no new scan, only a compression, and none when it comes out as
  // a cut already made.
  constexpr std::size_t kSecondScansUpTo = 2 << 20;
  const DifferSettings byCost = {8, 24, 1, 1, false, true};
  const DifferSettings byCostFoldedByCost = {8, kFoldByCost, 1, 1, false, true};
  const DifferSettings byCostAgain = {8, kFoldAsBest, 1, 1, false, true};
  if (newSize <= kSecondScansUpTo) {
    return {{8, 24, 1, 1},      {8, 12, 1, 1}, {8, 0, 1, 1},       {4, 24, 1, 1},
            {8, 0, 1, 1, true}, byCost,        byCostFoldedByCost, byCostAgain};
  }
  return {{8, 24, 1, 1}, {8, 12, 1, 1}, byCost, byCostAgain};
}

Result<Bytes> makeBsdiffPatchWith(ByteView oldData, ByteView newData,
                                  const std::vector<DifferSettings>& candidates) {
  auto matcher = SuffixMatcher::build(oldData);
  if (!matcher) return matcher.error();
  Result<Bytes> best = Error{"no differ settings to try"};
  // Of the smallest patch so far: the scan it was cut from (`jumps` while
  // that is the latest scan), what its bytes cost, the digest of its steps
  // and how many patches have been the smallest before it.
  std::vector<Jump> bestJumps;
  std::vector<Step> bestSteps;
  bool bestInThisScan = false;
  ByteCosts bestCosts;
  std::uint64_t bestDigest = 0;
  int bestCount = 0;
  std::int64_t bestFold = 0;  // how it was folded (a shortStep)
  // The cuts by cost made, by the smallest patch they started from and
  // their fold: made again, they would come out the same.
  std::vector<std::pair<int, std::int64_t>> costCutsMade;
  std::vector<Jump> jumps;
  const DifferSettings* lastScan = nullptr;
  for (const DifferSettings& settings : candidates) {
    const bool byCost = settings.costCut && best.ok();
    std::vector<Step> steps;
    // Each candidate cuts anew (cheap beside the scan) and drops the cut
    // once folded: the scan and one folded cut are all it holds while its
    // patch is compressed.
    if (byCost) {
      const std::int64_t fold = settings.shortStep == kFoldAsBest ? bestFold : settings.shortStep;
      std::pair<int, std::int64_t> made{bestCount, fold};
      if (std::find(costCutsMade.begin(), costCutsMade.end(), made) != costCutsMade.end()) {
        continue;
      }
      costCutsMade.push_back(made);
      auto cut = Cutter(oldData, newData, 0, 0, &bestCosts).run(bestInThisScan ? jumps : bestJumps);
      steps = fold == kFoldByCost ? foldByCost(oldData, newData, cut, bestCosts)
                                  : foldShortSteps(cut, fold);
    } else {
      if (!lastScan || !sameScan(*lastScan, settings)) {
        if (bestInThisScan) bestJumps = std::move(jumps);
        bestInThisScan = false;
        jumps = Scanner(oldData, newData, *matcher, settings).run();
        lastScan = &settings;
      }
      steps = foldShortSteps(
          Cutter(oldData, newData, settings.agreeGain, settings.differLoss, nullptr).run(jumps),
          settings.shortStep);
    }
    // A cut by cost often comes out as the smallest patch's own (nothing to
    // gain by cost on that file): its patch would be the same bytes.
    const std::uint64_t digest = stepsDigest(steps);
    if (byCost && digest == bestDigest) continue;
    auto patch = assemble(oldData, newData, steps);
    if (!patch) return patch.error();
    // The first of equal sizes is kept, so the same inputs give the same bytes.
    if (!best || patch->size() < best->size()) {
      best = std::move(patch);
      bestCosts = measureCosts(oldData, newData, steps, *best);
      bestDigest = digest;
      ++bestCount;
      bestFold = byCost && settings.shortStep == kFoldAsBest ? bestFold : settings.shortStep;
      if (!byCost) bestInThisScan = true;
      bestSteps = std::move(steps);
    }
  }
  if (!best) return best;
  return withSparseDifferenceBlock(oldData, newData, bestSteps, std::move(*best));
}

Result<Bytes> makeBsdiffPatch(ByteView oldData, ByteView newData) {
  return makeBsdiffPatchWith(oldData, newData, differCandidates(newData.size()));
}

}  // namespace vh::release
