#include "release/patch_costs.h"

#include <algorithm>

#include "bspatch/format_int.h"

namespace vh::release {
namespace {

constexpr std::int64_t kMaxByteCost = std::int64_t{64} << 16;

}  // namespace

std::int64_t log2Fixed(std::uint64_t x) {
  if (x == 0) return 0;
  int top = 63;
  while ((x >> top) == 0) --top;
  std::int64_t result = static_cast<std::int64_t>(top) << 16;
  // y holds x / 2^top, in [1, 2) with 31 fraction bits; each squaring gives
  // one more bit of the logarithm.
  std::uint64_t y = top >= 31 ? x >> (top - 31) : x << (31 - top);
  for (int bit = 15; bit >= 0; --bit) {
    y = (y * y) >> 31;
    if (y >= (std::uint64_t{1} << 32)) {
      y >>= 1;
      result += std::int64_t{1} << bit;
    }
  }
  return result;
}

BlockSizes blockSizes(ByteView patch) {
  BlockSizes b;
  b.control = readFormatInt(patch.data() + 8);
  b.diff = readFormatInt(patch.data() + 16);
  b.extra = static_cast<std::int64_t>(patch.size()) - 32 - b.control - b.diff;
  return b;
}

std::vector<std::int64_t> contextCosts(const std::vector<std::uint64_t>& counts,
                                       std::int64_t compressed) {
  std::vector<std::int64_t> cost(counts.size());
  // Counts stay below 2^31 and costs below 2^22, so the sum fits.
  std::int64_t estimate = 0;
  for (std::size_t first = 0; first < counts.size(); first += 256) {
    std::uint64_t total = 256;
    for (std::size_t v = first; v < first + 256; ++v) total += counts[v];
    for (std::size_t v = first; v < first + 256; ++v) {
      cost[v] = log2Fixed(total) - log2Fixed(counts[v] + 1);
      estimate += cost[v] * static_cast<std::int64_t>(counts[v]);
    }
  }
  std::int64_t estimateBits = estimate >> 16;
  if (estimateBits <= 0) return cost;
  // In 1/4096. A small block's stream overhead can scale its costs far up;
  // at most 64 bits a byte keeps every sum over a file below 2^54.
  std::int64_t scale = std::min(compressed * 8 * 4096 / estimateBits, std::int64_t{1} << 32);
  for (auto& c : cost) c = std::min(c * scale / 4096, kMaxByteCost);
  return cost;
}

std::array<std::int64_t, 256> blockCosts(const std::array<std::uint64_t, 256>& counts,
                                         std::int64_t compressed) {
  auto costs = contextCosts(std::vector<std::uint64_t>(counts.begin(), counts.end()), compressed);
  std::array<std::int64_t, 256> cost{};
  std::copy(costs.begin(), costs.end(), cost.begin());
  return cost;
}

}  // namespace vh::release
