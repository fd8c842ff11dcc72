#include "bspatch/bwt_walk.h"

#include <algorithm>
#include <cstring>

namespace vh::bzip2 {
namespace {

// Every step of a walk is a load that depends on the one before, from an
// array of several megabytes, so one walk runs at the memory's latency. The
// cycle is therefore cut into segments at positions chosen in advance, and
// several segments are walked side by side in one thread: their loads are
// independent, so the memory serves several at once. Each segment's bytes
// go to pieces of scratch memory, and once every segment has ended, the
// segments are put together in the cycle's order.

// Segments of a block, and how many are walked side by side. More segments
// than lanes keep every lane busy to the end: a lane whose segment ends
// takes the next one not yet walked.
constexpr std::uint32_t kSegments = 64;
constexpr int kLanes = 8;
// Scratch memory is handed to the segments in pieces of this size.
constexpr std::uint32_t kPiece = 4096;
// Largest block the format allows, and the smallest worth cutting.
constexpr std::uint32_t kMaxBlock = 900000;
constexpr std::uint32_t kMinCut = 1u << 15;
constexpr std::uint32_t kMaxPieces = kMaxBlock / kPiece + kSegments + 1;

// Marks a position where a segment starts, in that position's own link: a
// walk that loads it has reached the end of its segment.
constexpr std::uint32_t kStartMark = 1u << 31;

void walkForwards(const std::uint32_t* links, std::uint32_t n, std::uint32_t origin,
                  std::uint8_t* out) {
  std::uint32_t pos = links[origin] >> 8;
  for (std::uint32_t k = 0; k < n; ++k) {
    const std::uint32_t entry = links[pos];
    out[k] = static_cast<std::uint8_t>(entry);
    pos = entry >> 8;
  }
}

struct Segment {
  std::uint32_t firstPiece;
  std::uint32_t length;
  std::uint32_t endsAt;  // the start position reached at its end
};

struct Lane {
  std::uint32_t pos;
  std::uint32_t segment;
  std::uint8_t* write;
  std::uint8_t* pieceEnd;
  std::uint32_t piece;
  std::uint32_t fullPieces;
};

class CutWalk {
 public:
  CutWalk(std::uint32_t* links, std::uint32_t n, std::uint32_t origin, std::uint8_t* scratch)
      : links_(links), n_(n), scratch_(scratch) {
    first_ = links[origin] >> 8;
    starts_[0] = first_;
    count_ = 1;
    for (std::uint32_t k = 1; k < kSegments; ++k) {
      const auto p = static_cast<std::uint32_t>(std::uint64_t{k} * n / kSegments);
      if (p != first_) starts_[count_++] = p;
    }
    std::sort(starts_, starts_ + count_);
    for (std::uint32_t s = 0; s < count_; ++s) links_[starts_[s]] |= kStartMark;
  }

  // Walks every segment; then puts them together into `out` and returns
  // true, or returns false when they do not make one cycle of n bytes.
  bool run(std::uint8_t* out) {
    walkAll();
    for (std::uint32_t s = 0; s < count_; ++s) links_[starts_[s]] &= ~kStartMark;
    return assemble(out);
  }

 private:
  void begin(Lane& lane, std::uint32_t segment) {
    const std::uint32_t piece = nextPiece_++;
    pieceNext_[piece] = 0;
    segments_[segment].firstPiece = piece;
    lane.segment = segment;
    lane.piece = piece;
    lane.fullPieces = 0;
    lane.write = scratch_ + std::size_t{piece} * kPiece;
    lane.pieceEnd = lane.write + kPiece;
    // The segment's own start is marked: its first step reads past the mark.
    const std::uint32_t entry = links_[starts_[segment]] & ~kStartMark;
    *lane.write++ = static_cast<std::uint8_t>(entry);
    lane.pos = entry >> 8;
  }

  void end(const Lane& lane) {
    Segment& segment = segments_[lane.segment];
    segment.length = lane.fullPieces * kPiece +
                     static_cast<std::uint32_t>(kPiece - (lane.pieceEnd - lane.write));
    segment.endsAt = lane.pos;
  }

  void walkAll() {
    Lane lanes[kLanes];
    int active = 0;
    std::uint32_t nextSegment = 0;
    while (active < kLanes && nextSegment < count_) begin(lanes[active++], nextSegment++);
    while (active > 0) {
      for (int i = 0; i < active;) {
        Lane& lane = lanes[i];
        const std::uint32_t entry = links_[lane.pos];
        if (entry & kStartMark) {
          end(lane);
          if (nextSegment < count_) {
            begin(lane, nextSegment++);
          } else {
            lane = lanes[--active];
            continue;
          }
        } else {
          *lane.write++ = static_cast<std::uint8_t>(entry);
          lane.pos = entry >> 8;
          if (lane.write == lane.pieceEnd) {
            // Each segment ends at a mark within its own cycle, so all of
            // them together take at most n bytes: the pieces never run out.
            const std::uint32_t piece = nextPiece_++;
            pieceNext_[lane.piece] = piece;
            pieceNext_[piece] = 0;
            lane.piece = piece;
            ++lane.fullPieces;
            lane.write = scratch_ + std::size_t{piece} * kPiece;
            lane.pieceEnd = lane.write + kPiece;
          }
        }
        ++i;
      }
    }
  }

  // The segment that starts at `pos`, or count_ for a position that starts
  // none.
  std::uint32_t segmentAt(std::uint32_t pos) const {
    const std::uint32_t* at = std::lower_bound(starts_, starts_ + count_, pos);
    return at != starts_ + count_ && *at == pos ? static_cast<std::uint32_t>(at - starts_) : count_;
  }

  bool assemble(std::uint8_t* out) {
    bool used[kSegments] = {};
    const std::uint32_t head = segmentAt(first_);
    std::uint32_t segment = head;
    std::uint32_t written = 0;
    for (std::uint32_t k = 0; k < count_; ++k) {
      if (segment == count_ || used[segment]) return false;
      used[segment] = true;
      const Segment& s = segments_[segment];
      if (s.length > n_ - written) return false;
      std::uint32_t piece = s.firstPiece;
      for (std::uint32_t left = s.length; left > 0;) {
        const std::uint32_t take = std::min(left, kPiece);
        std::memcpy(out + written, scratch_ + std::size_t{piece} * kPiece, take);
        written += take;
        left -= take;
        piece = pieceNext_[piece];
      }
      segment = segmentAt(s.endsAt);
    }
    return segment == head && written == n_;
  }

  std::uint32_t* links_;
  std::uint32_t n_;
  std::uint8_t* scratch_;
  std::uint32_t first_;
  std::uint32_t starts_[kSegments];
  std::uint32_t count_;
  Segment segments_[kSegments];
  std::uint32_t pieceNext_[kMaxPieces];
  std::uint32_t nextPiece_ = 0;
};

}  // namespace

std::size_t walkScratchSize(std::uint32_t n) {
  return n < kMinCut ? 0 : (std::size_t{n} / kPiece + kSegments + 1) * kPiece;
}

void walkLinks(std::uint32_t* links, std::uint32_t n, std::uint32_t origin, std::uint8_t* scratch,
               std::uint8_t* out) {
  if (n >= kMinCut && n <= kMaxBlock) {
    CutWalk walk(links, n, origin, scratch);
    if (walk.run(out)) return;
  }
  // A short block, or one whose positions form more than one cycle (a
  // damaged block): walked from the first position, n steps, as the
  // reference decoder does, so that the block's checksum judges the bytes
  // it would give.
  walkForwards(links, n, origin, out);
}

}  // namespace vh::bzip2
