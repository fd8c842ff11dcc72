/*
 * Builds repeatable byte buffers for the benchmarks from a seeded mt19937. Two generators loop,
 * drawing a length and a kind of stretch, appending it and trimming the result to its exact size,
 * while translated edits a copy of an existing buffer. Each draw advances the generator its
 * helpers share, so adding or reordering one changes all the bytes after it.
 */
#include "bench_data.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace vh::bench {
namespace {

const char* const kWords[] = {"sword", "the",   "of",   "Varnholt", "gate", "you", "cannot",
                              "open",  "north", "gold", "potion",   "and",  "a",   "guard"};

void appendText(Bytes& out, std::mt19937& rng, std::size_t n) {
  while (n > 0) {
    std::string w = kWords[rng() % 14];
    w += (rng() % 9 == 0) ? ".\n" : " ";
    // The last word is cut so that exactly n bytes are added: with n = 3 left, "gate " adds only
    // "gat".
    std::size_t k = std::min(n, w.size());
    out.insert(out.end(), w.begin(), w.begin() + static_cast<std::ptrdiff_t>(k));
    n -= k;
  }
}

void appendCode(Bytes& out, std::mt19937& rng, std::size_t n) {
  // Instruction-like bytes: a small vocabulary of opcodes with random operands.
  static const std::uint8_t kOps[] = {0x8b, 0x89, 0xe8, 0x48, 0x0f, 0x83, 0xc3, 0x74, 0x75};
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(rng() % 3 == 0 ? static_cast<std::uint8_t>(rng()) : kOps[rng() % 9]);
  }
}

}  // namespace

Bytes gameLikeFile(std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out;
  const std::size_t size = 15u << 20;
  while (out.size() < size) {
    std::size_t n = 4096 + rng() % 65536;
    // Six cases in ten add n zeros and four add n / 2 other bytes, so about 0.6 / (0.6 + 0.2) =
    // 75% of the file is zeros.
    switch (rng() % 10) {
      case 0:
      case 1:
        appendCode(out, rng, n / 2);
        break;
      case 2:
      case 3:
        appendText(out, rng, n / 2);
        break;
      default:
        out.insert(out.end(), n, 0);
    }
  }
  out.resize(size);
  return out;
}

Bytes translated(ByteView old, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out(old.begin(), old.end());
  for (int i = 0; i < 3000; ++i) {
    std::size_t at = rng() % out.size();
    // Only lower-case letters change, so picks that land on zeros do nothing.
    if (out[at] >= 'a' && out[at] <= 'z') out[at] = static_cast<std::uint8_t>('a' + rng() % 26);
  }
  for (int i = 0; i < 5; ++i) {
    Bytes text;
    appendText(text, rng, 1000 + rng() % 4000);
    auto at = static_cast<std::ptrdiff_t>(rng() % out.size());
    out.insert(out.begin() + at, text.begin(), text.end());
  }
  // The start lies more than 10000 bytes before the end, so the erase fits; the buffer must be
  // longer than that here.
  auto at = static_cast<std::ptrdiff_t>(rng() % (out.size() - 10000));
  out.erase(out.begin() + at, out.begin() + at + 10000);
  return out;
}

Bytes ordinaryData(std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out;
  while (out.size() < size) {
    std::size_t n = 256 + rng() % 8192;
    switch (rng() % 4) {
      case 0:
        appendText(out, rng, n);
        break;
      case 1:
        appendCode(out, rng, n);
        break;
      case 2:
        for (std::size_t i = 0; i < n / 8; ++i) {
          std::string row = std::to_string(rng() % 100000) + ";";
          out.insert(out.end(), row.begin(), row.end());
        }
        break;
      default:
        for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(rng() >> 24));
    }
  }
  out.resize(size);
  return out;
}

bool writeFile(const std::string& path, ByteView data) {
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose comes first so that the file is closed even after a short write, and its result catches
  // a failed final flush.
  return std::fclose(f) == 0 && ok;
}

}  // namespace vh::bench
