// bspatch-bench-pair DIR: writes the benchmarks' 15 MB pair, DIR/old and
// DIR/new, for the whole-process comparison (scripts/bench-bspatch.sh).
#include <cstdio>
#include <string>

#include "bench_data.h"

namespace {

bool writeFile(const std::string& path, const vh::Bytes& data) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bspatch-bench-pair DIR\n");
    return 1;
  }
  vh::Bytes old = vh::bench::gameLikeFile(1);
  vh::Bytes next = vh::bench::translated(old, 2);
  std::string dir = argv[1];
  if (!writeFile(dir + "/old", old) || !writeFile(dir + "/new", next)) {
    std::fprintf(stderr, "bspatch-bench-pair: cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
