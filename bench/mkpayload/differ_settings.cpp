// Patch size and time of each of the differ's settings on one pair of files:
//
//   vh-differ-settings OLD NEW [JUMP,SHORT,GAIN,LOSS[c][e][+JUMP,SHORT,GAIN,LOSS...] ...]
//
// A "c" after the four numbers finds matches as the classic maker does; an
// "e" cuts the smallest patch before it again by cost (SHORT -1: folded by
// cost, -2: folded as that patch was).
// Each argument is one run: the smallest patch of the settings it joins.
// Without settings, each of the release's candidates alone, then all of
// them together (what a release does).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "release/bsdiff_writer.h"

using vh::release::DifferSettings;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vh-differ-settings OLD NEW [JUMP,SHORT,GAIN,LOSS ...]\n");
    return 2;
  }
  auto oldData = vh::platform::realFileSystem().readFile(argv[1]);
  auto newData = vh::platform::realFileSystem().readFile(argv[2]);
  if (!oldData || !newData) {
    std::fprintf(stderr, "cannot read the files\n");
    return 1;
  }
  std::vector<std::vector<DifferSettings>> runs;
  for (int i = 3; i < argc; ++i) {
    // One run per argument, of the settings joined by "+" in it.
    std::vector<DifferSettings> run;
    for (const char* at = argv[i]; at != nullptr;) {
      long long j = 0, s = 0, g = 0, l = 0;
      if (std::sscanf(at, "%lld,%lld,%lld,%lld", &j, &s, &g, &l) != 4) {
        std::fprintf(stderr, "bad settings %s\n", argv[i]);
        return 2;
      }
      const char* end = std::strchr(at, '+');
      std::string tail(at, end ? end : at + std::strlen(at));
      run.push_back(
          {j, s, g, l, tail.find('c') != std::string::npos, tail.find('e') != std::string::npos});
      at = std::strchr(at, '+');
      if (at != nullptr) ++at;
    }
    runs.push_back(run);
  }
  if (runs.empty()) {
    const auto candidates = vh::release::differCandidates(newData->size());
    for (const DifferSettings& c : candidates) runs.push_back({c});
    runs.push_back(candidates);
  }
  for (const auto& run : runs) {
    auto start = std::chrono::steady_clock::now();
    auto patch = vh::release::makeBsdiffPatchWith(*oldData, *newData, run);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!patch) {
      std::fprintf(stderr, "%s\n", patch.text().c_str());
      return 1;
    }
    std::string name;
    for (const DifferSettings& c : run) {
      char one[96];
      std::snprintf(one, sizeof one, "%s%lld,%lld,%lld,%lld%s%s", name.empty() ? "" : "+",
                    static_cast<long long>(c.jumpMargin), static_cast<long long>(c.shortStep),
                    static_cast<long long>(c.agreeGain), static_cast<long long>(c.differLoss),
                    c.classicSearch ? "c" : "", c.costCut ? "e" : "");
      name += one;
    }
    std::printf("%-40s %10zu bytes %6.2f s\n", name.c_str(), patch->size(), took.count());
  }
  return 0;
}
