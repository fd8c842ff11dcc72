// The bzip2 reader against libbz2 on identical streams:
//  DiffStream:  the difference block of a patch of a ~15 MB file (mostly
//               zero bytes); taken from the patch named by VHPATCH_BENCH_PATCH
//               when set, otherwise made here as the bytewise difference of
//               the benchmark pair without its insertions;
//  Ordinary:    20 MB of mixed text, tables and binary data.
// Both are level 9 streams; throughput counts decompressed bytes.
#include <benchmark/benchmark.h>
#include <bzlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "bench_data.h"
#include "bspatch/bzip2_reader.h"
#include "bspatch/format_int.h"

namespace {

using vh::Bytes;

// size goes in as the buffer's capacity, 1% plus 1024 bytes over the input to leave room for data
// that does not shrink, and comes back as the compressed length to which out is cut.
Bytes compress(const Bytes& data) {
  unsigned int size = static_cast<unsigned int>(data.size() + data.size() / 100 + 1024);
  Bytes out(size);
  BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &size,
                           const_cast<char*>(reinterpret_cast<const char*>(data.data())),
                           static_cast<unsigned int>(data.size()), 9, 0, 0);
  out.resize(size);
  return out;
}

struct Stream {
  Bytes compressed;
  std::size_t size = 0;  // decompressed
};

Stream diffStream() {
  Stream s;
  if (const char* path = std::getenv("VHPATCH_BENCH_PATCH")) {
    std::ifstream in(path, std::ios::binary);
    Bytes patch((std::istreambuf_iterator<char>(in)), {});
    if (patch.size() < 32) {
      std::fprintf(stderr, "VHPATCH_BENCH_PATCH: not a patch\n");
      std::exit(1);
    }
    auto ctrlLen = static_cast<std::size_t>(vh::readFormatInt(&patch[8]));
    auto diffLen = static_cast<std::size_t>(vh::readFormatInt(&patch[16]));
    // The control block follows the 32-byte header and the difference block follows that: lengths
    // of 100 and 500 select bytes 132 up to 632.
    s.compressed.assign(patch.begin() + 32 + static_cast<std::ptrdiff_t>(ctrlLen),
                        patch.begin() + 32 + static_cast<std::ptrdiff_t>(ctrlLen + diffLen));
  } else {
    Bytes old = vh::bench::gameLikeFile(1);
    // Only the size of old matters here: the block is zeros with at most 3000 random bytes, fewer
    // where positions repeat.
    Bytes diff(old.size(), 0);
    std::mt19937 rng(2);
    for (int i = 0; i < 3000; ++i) diff[rng() % diff.size()] = static_cast<std::uint8_t>(rng());
    s.compressed = compress(diff);
  }
  // The patch header gives this block's compressed length only, so its decompressed size is found
  // by unpacking it once, outside the timed loops.
  s.size = vh::bunzip2(s.compressed)->size();
  return s;
}

// Both streams are built on the first call, whichever is asked for, and kept for later ones. The
// benchmarks fetch theirs before the timed loop, so generation and compression are not measured.
const Stream& stream(int which) {
  static const Stream diff = diffStream();
  static const Stream ordinary = [] {
    Bytes data = vh::bench::ordinaryData(20u << 20, 3);
    return Stream{compress(data), data.size()};
  }();
  return which == 0 ? diff : ordinary;
}

void ours(benchmark::State& state) {
  const Stream& s = stream(static_cast<int>(state.range(0)));
  Bytes out(s.size);
  for (auto _ : state) {
    // Each pass makes a new reader over the whole stream, so its set-up is timed, as is that of
    // libbz2's one-shot call.
    vh::Bzip2Reader reader(s.compressed);
    if (!reader.read(out).ok()) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.size));
}

void libbz2(benchmark::State& state) {
  const Stream& s = stream(static_cast<int>(state.range(0)));
  Bytes out(s.size);
  for (auto _ : state) {
    // The call overwrites size with the length produced, so the capacity is set again on each
    // pass.
    auto size = static_cast<unsigned int>(out.size());
    int rc = BZ2_bzBuffToBuffDecompress(
        reinterpret_cast<char*>(out.data()), &size,
        const_cast<char*>(reinterpret_cast<const char*>(s.compressed.data())),
        static_cast<unsigned int>(s.compressed.size()), 0, 0);
    if (rc != BZ_OK) state.SkipWithError("libbz2 failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.size));
}

// Arg 0 selects the difference stream and 1 the ordinary one, as stream() maps them.
BENCHMARK(ours)->ArgName("stream")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(libbz2)->ArgName("stream")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
