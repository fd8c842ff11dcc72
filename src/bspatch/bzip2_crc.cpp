#include "bspatch/bzip2_crc.h"

#include <array>

namespace vh::bzip2 {
namespace {

using Table = std::array<std::uint32_t, 256>;

constexpr Table byteTable() {
  Table t{};
  for (std::uint32_t b = 0; b < 256; ++b) {
    std::uint32_t c = b << 24;
    for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04c11db7u : c << 1;
    t[b] = c;
  }
  return t;
}

// Slice-by-8: table k holds the effect of a byte followed by k zero bytes,
// so eight bytes are folded in with eight independent look-ups.
constexpr std::array<Table, 8> sliceTables() {
  std::array<Table, 8> t{};
  t[0] = byteTable();
  for (int k = 1; k < 8; ++k) {
    for (int b = 0; b < 256; ++b) {
      std::uint32_t prev = t[k - 1][b];
      t[k][b] = (prev << 8) ^ t[0][prev >> 24];
    }
  }
  return t;
}

constexpr std::array<Table, 8> kSlices = sliceTables();

// Entry k: x^(8k) mod P, the factor that k zero bytes multiply the register by.
constexpr Table zeroFactors() {
  Table t{};
  std::uint32_t r = 1;
  for (int k = 0; k < 256; ++k) {
    t[k] = r;
    r = (r << 8) ^ kSlices[0][r >> 24];
  }
  return t;
}

constexpr Table kZeroFactors = zeroFactors();

// Carry-less product of two 32-bit polynomials, four bits of `b` at a time.
std::uint64_t carrylessMultiply(std::uint32_t a, std::uint32_t b) {
  std::uint64_t multiples[16];
  multiples[0] = 0;
  multiples[1] = a;
  for (int n = 2; n < 16; n += 2) {
    multiples[n] = multiples[n / 2] << 1;
    multiples[n + 1] = multiples[n] ^ a;
  }
  std::uint64_t r = 0;
  for (int i = 0; i < 32; i += 4) r ^= multiples[(b >> i) & 15] << i;
  return r;
}

std::uint32_t loadBigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

}  // namespace

std::uint32_t updateCrc(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
  const auto& t = kSlices;
  while (size >= 8) {
    std::uint32_t hi = crc ^ loadBigEndian32(data);
    std::uint32_t lo = loadBigEndian32(data + 4);
    crc = t[7][hi >> 24] ^ t[6][(hi >> 16) & 0xff] ^ t[5][(hi >> 8) & 0xff] ^ t[4][hi & 0xff] ^
          t[3][lo >> 24] ^ t[2][(lo >> 16) & 0xff] ^ t[1][(lo >> 8) & 0xff] ^ t[0][lo & 0xff];
    data += 8;
    size -= 8;
  }
  while (size-- > 0) crc = (crc << 8) ^ t[0][(crc >> 24) ^ *data++];
  return crc;
}

std::uint32_t updateCrcZeros(std::uint32_t crc, std::size_t count) {
  std::uint64_t product = carrylessMultiply(crc, kZeroFactors[count]);
  auto hi = static_cast<std::uint32_t>(product >> 32);
  auto lo = static_cast<std::uint32_t>(product);
  // hi * x^32 mod P is what shifting hi through four zero bytes leaves.
  const auto& t = kSlices;
  return lo ^ t[3][hi >> 24] ^ t[2][(hi >> 16) & 0xff] ^ t[1][(hi >> 8) & 0xff] ^ t[0][hi & 0xff];
}

}  // namespace vh::bzip2
