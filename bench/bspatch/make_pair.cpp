// bspatch-bench-pair DIR: writes the benchmarks' 15 MB pair, DIR/old and
// DIR/new, for the whole-process comparison (scripts/bench-bspatch.sh).
#include <cstdio>
#include <string>

#include "bench_data.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bspatch-bench-pair DIR\n");
    return 1;
  }
  vh::Bytes old = vh::bench::gameLikeFile(1);
  vh::Bytes next = vh::bench::translated(old, 2);
  std::string dir = argv[1];
  if (!vh::bench::writeFile(dir + "/old", old) || !vh::bench::writeFile(dir + "/new", next)) {
    std::fprintf(stderr, "bspatch-bench-pair: cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
