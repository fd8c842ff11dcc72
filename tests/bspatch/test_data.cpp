/*
 * Makes repeatable input from seeded generators and carries bytes to and from outside commands.
 * ScratchDir owns a temporary directory: a caller writes its input files there, builds a shell
 * line with quoted paths, and gets the output file's bytes back from run. bsdiffCommand is one
 * such round trip.
 */
#include "test_data.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "bspatch/bzip2_reader.h"

namespace vh::test {

namespace fs = std::filesystem;

Bytes randomBytes(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(rng());
  return out;
}

Bytes mixedBytes(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  const std::string words[] = {"varnholt ", "patch ", "the ", "language ", "\n", "0123 "};
  Bytes out;
  // Pieces are added whole, so the last may pass n and is cut off below.
  while (out.size() < n) {
    switch (rng() % 4) {
      case 0: {
        const std::string& w = words[rng() % 6];
        out.insert(out.end(), w.begin(), w.end());
        break;
      }
      case 1:
        // Runs of 1 to 600 bytes of value 0, 60, 120 or 180: bzip2 adds a count byte from four
        // equal bytes on, and the longest runs need more than one count.
        out.insert(out.end(), rng() % 600 + 1, static_cast<std::uint8_t>(rng() % 4 * 60));
        break;
      case 2:
        for (int k = 0; k < 20; ++k) out.push_back(static_cast<std::uint8_t>(rng()));
        break;
      default:
        out.insert(out.end(), rng() % 8 + 1, 'x');
    }
  }
  out.resize(n);
  return out;
}

Bytes joined(std::initializer_list<ByteView> parts) {
  Bytes out;
  for (ByteView part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// "BZh", a level digit, and the block magic ("1AY&SY").
int streamCount(ByteView compressed) {
  const std::string all(compressed.begin(), compressed.end());
  int count = 0;
  for (std::size_t at = all.find("BZh"); at != std::string::npos; at = all.find("BZh", at + 1)) {
    // The magic fills bytes 4 to 9 after the match, hence the 10. A stream without blocks is not
    // counted.
    if (at + 10 <= all.size() && all.compare(at + 4, 6, "1AY&SY") == 0) ++count;
  }
  return count;
}

Result<Bytes> decodeInPieces(ByteView compressed, std::size_t piece) {
  Bzip2Reader reader(compressed);
  Bytes out;
  while (true) {
    Bytes chunk(piece);
    Result<std::size_t> got = reader.readSome(chunk);
    if (!got) return got.error();
    out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(*got));
    // A short read marks the end, so 10 bytes in pieces of 5 take a third read that returns 0.
    // piece must be at least 1, or this is never true.
    if (*got < piece) return out;
  }
}

ScratchDir::ScratchDir() {
  std::random_device seed;
  // The random suffix keeps tests that run at the same time apart.
  dir_ = fs::temp_directory_path() / ("vh-bspatch-test-" + std::to_string(seed()));
  fs::create_directories(dir_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // With an error code the removal reports failure without throwing out of the destructor.
  fs::remove_all(dir_, ec);
}

std::string ScratchDir::quoted(const std::string& name) const {
  // Appended piece by piece: GCC 12 warns falsely about "'" + string.
  std::string out = "'";
  out.append(path(name).string());
  out.push_back('\'');
  return out;
}

void ScratchDir::write(const std::string& name, ByteView data) const {
  std::ofstream out(path(name), std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

Bytes ScratchDir::read(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::optional<Bytes> ScratchDir::run(const std::string& command, const std::string& output) const {
  std::error_code ec;
  // A file left by an earlier command must not pass for this one's output.
  fs::remove(path(output), ec);
  const std::string line = command + " 2>/dev/null";
  if (std::system(line.c_str()) != 0) return std::nullopt;
  // If the command succeeds but writes no file, the result is empty bytes, not nullopt.
  return read(output);
}

std::optional<Bytes> bsdiffCommand(const ScratchDir& dir, const std::string& program,
                                   ByteView oldData, ByteView newData) {
  dir.write("old", oldData);
  dir.write("new", newData);
  return dir.run(
      program + " " + dir.quoted("old") + " " + dir.quoted("new") + " " + dir.quoted("patch"),
      "patch");
}

}  // namespace vh::test
