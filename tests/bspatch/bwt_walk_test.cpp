// The walk over a block's links, which cuts the cycle into segments walked
// side by side, against the plain walk from the first position: the same
// bytes for every shape of cycle, damaged blocks included.
#include "bspatch/bwt_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace vh::bzip2 {
namespace {

// Links that visit `order` (a permutation of the positions) as one cycle
// per group of `cycleSizes` consecutive entries, each position with a
// random byte.
struct Block {
  std::vector<std::uint32_t> links;
  std::uint32_t origin = 0;
};

Block blockOf(const std::vector<std::uint32_t>& order, const std::vector<std::uint32_t>& cycleSizes,
              std::uint32_t seed) {
  std::mt19937 random(seed);
  Block block;
  block.links.assign(order.size(), 0);
  std::size_t at = 0;
  for (std::uint32_t size : cycleSizes) {
    for (std::uint32_t k = 0; k < size; ++k) {
      const std::uint32_t from = order[at + k];
      const std::uint32_t to = order[at + (k + 1) % size];
      block.links[from] = to << 8 | (random() & 0xff);
    }
    at += size;
  }
  // The walk starts at links[origin] >> 8: the cycle of order[0] from its
  // first position.
  block.origin = order[cycleSizes[0] - 1];
  return block;
}

std::vector<std::uint8_t> plainWalk(const Block& block) {
  const auto n = static_cast<std::uint32_t>(block.links.size());
  std::vector<std::uint8_t> out(n);
  std::uint32_t pos = block.links[block.origin] >> 8;
  for (std::uint32_t k = 0; k < n; ++k) {
    out[k] = static_cast<std::uint8_t>(block.links[pos]);
    pos = block.links[pos] >> 8;
  }
  return out;
}

std::vector<std::uint32_t> shuffled(std::uint32_t n, std::uint32_t seed) {
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::shuffle(order.begin(), order.end(), std::mt19937(seed));
  return order;
}

std::vector<std::uint32_t> inOrder(std::uint32_t n) {
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  return order;
}

// Where the walk cuts a block of n positions besides its first position:
// 64 positions evenly spread, from the k-th on.
std::vector<std::uint32_t> cutPositions(std::uint32_t n, std::uint32_t from) {
  std::vector<std::uint32_t> cuts;
  for (std::uint32_t k = from; k < 64; ++k) {
    cuts.push_back(static_cast<std::uint32_t>(std::uint64_t{k} * n / 64));
  }
  return cuts;
}

// The positions where the walk cuts the cycle, one after another, then the
// rest: every segment but one is a single byte long.
std::vector<std::uint32_t> cutsFirst(std::uint32_t n) {
  std::vector<std::uint32_t> order = cutPositions(n, 0);
  std::vector<std::uint32_t> rest = shuffled(n, 11);
  std::erase_if(rest,
                [&](std::uint32_t p) { return std::binary_search(order.begin(), order.end(), p); });
  order.insert(order.end(), rest.begin(), rest.end());
  return order;
}

TEST(BwtWalk, GivesThePlainWalksBytesForEveryShapeOfCycle) {
  struct Case {
    std::string name;
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> cycles;
  };
  const std::uint32_t big = 900000;
  const std::vector<Case> cases = {
      {"a short block, walked plainly", shuffled(1000, 1), {1000}},
      {"just under the size worth cutting", shuffled(32767, 2), {32767}},
      {"just at it", shuffled(32768, 3), {32768}},
      {"a largest block", shuffled(big, 4), {big}},
      {"an odd size", shuffled(123457, 5), {123457}},
      // Positions in index order: every segment fills its scratch pieces
      // exactly (64 segments of 4096 bytes).
      {"segments that end at a piece's end", inOrder(64 * 4096), {64 * 4096}},
      {"one segment much longer than the rest", cutsFirst(200000), {200000}},
      // Damaged blocks: more than one cycle.
      {"two cycles", shuffled(100000, 6), {60000, 40000}},
      {"the first cycle short, the rest one cycle", shuffled(100000, 7), {5, 99995}},
      {"a cycle of one position after the first", shuffled(100000, 8), {99999, 1}},
      {"many small cycles", shuffled(65536, 9), std::vector<std::uint32_t>(4096, 16)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Block block = blockOf(c.order, c.cycles, 42);
    const std::vector<std::uint32_t> before = block.links;
    const auto n = static_cast<std::uint32_t>(block.links.size());
    std::vector<std::uint8_t> scratch(walkScratchSize(n));
    std::vector<std::uint8_t> out(n);
    walkLinks(block.links.data(), n, block.origin, scratch.data(), out.data());
    EXPECT_EQ(out, plainWalk(block));
    EXPECT_EQ(block.links, before) << "the links are left as they were";
  }
}

// Every position a segment may start at, as a cycle of its own: the cuts
// fall on cycles that end at once.
TEST(BwtWalk, CyclesOfOnePositionAtEveryCut) {
  const std::uint32_t n = 70000;
  const std::vector<std::uint32_t> singles = cutPositions(n, 1);
  std::vector<std::uint32_t> rest;
  for (std::uint32_t p = 0; p < n; ++p) {
    if (!std::binary_search(singles.begin(), singles.end(), p)) rest.push_back(p);
  }
  std::shuffle(rest.begin(), rest.end(), std::mt19937(3));
  std::vector<std::uint32_t> order = rest;
  order.insert(order.end(), singles.begin(), singles.end());
  std::vector<std::uint32_t> cycles = {static_cast<std::uint32_t>(rest.size())};
  cycles.insert(cycles.end(), singles.size(), 1u);

  Block block = blockOf(order, cycles, 7);
  std::vector<std::uint8_t> scratch(walkScratchSize(n));
  std::vector<std::uint8_t> out(n);
  walkLinks(block.links.data(), n, block.origin, scratch.data(), out.data());
  EXPECT_EQ(out, plainWalk(block));
}

}  // namespace
}  // namespace vh::bzip2
