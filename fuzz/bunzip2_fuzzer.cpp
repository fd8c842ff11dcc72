// Fuzzes the bzip2 reader against libbz2 on raw input: whatever it delivers
// must be what libbz2 delivers, read in pieces of a size the input chooses.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bspatch/bzip2_reader.h"
#include "fuzz_bounds.h"
#include "libbz2_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t piece = std::size_t{1} + data[0] * std::size_t{97};
  const vh::Bytes input = vh::fuzz::lowerLevels({data + 1, size - 1});
  const vh::ByteView stream(input);
  // Decompression bombs are cut off here, on both sides.
  constexpr std::size_t kLimit = vh::fuzz::kMaxOutput;

  vh::Bzip2Reader reader(stream);
  vh::Bytes ours;
  vh::Bytes chunk(piece);
  while (true) {
    vh::Result<std::size_t> got = reader.readSome(chunk);
    if (!got) return 0;
    ours.insert(ours.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(*got));
    if (*got < piece) break;
    if (ours.size() > kLimit) return 0;
  }
  if (reader.compressedSize() > stream.size()) std::abort();

  auto reference = vh::test::bz2Reference(stream, kLimit);
  if (!reference || *reference != ours) std::abort();
  return 0;
}
