// vh-large-release DIR: writes a release whose patch carries mostly new
// data, for bench/run/large-release.sh: DIR/original and DIR/translated, each
// with a small VH.EXE and a ~27 MB DATA/WORLD.DAT, the two WORLD.DAT files
// unrelated (a translation that rewrites a large file from scratch), and
// DIR/release.txt with both rows.
#include <cstdio>
#include <string>

#include "bspatch/bench_data.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vh-large-release DIR\n");
    return 1;
  }
  const std::string dir = argv[1];
  constexpr std::size_t kDataSize = 27u << 20;
  vh::Bytes exe = vh::bench::ordinaryData(1u << 20, 1);
  vh::Bytes exeTranslated = exe;
  for (std::size_t i = 0; i < exeTranslated.size(); i += 4099) exeTranslated[i] ^= 0x20;
  const std::string rows = "VH.EXE\nDATA/WORLD.DAT\n";
  if (!vh::bench::writeFile(dir + "/original/VH.EXE", exe) ||
      !vh::bench::writeFile(dir + "/original/DATA/WORLD.DAT",
                            vh::bench::ordinaryData(kDataSize, 2)) ||
      !vh::bench::writeFile(dir + "/translated/VH.EXE", exeTranslated) ||
      !vh::bench::writeFile(dir + "/translated/DATA/WORLD.DAT",
                            vh::bench::ordinaryData(kDataSize, 3)) ||
      !vh::bench::writeFile(dir + "/release.txt", vh::Bytes(rows.begin(), rows.end()))) {
    std::fprintf(stderr, "vh-large-release: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
