// The whole release: the payload, both finished patchers, their checksums,
// and the rehearsal that proves them before the out folder appears.
#pragma once

#include <functional>
#include <string>

#include "release/kit.h"

namespace vh::release {

/// What the release maker asked for.
struct ReleaseRequest {
  std::string originalDir;
  std::string translatedDir;
  std::string rowsFile;
  std::string docsDir;
  std::string outDir;
  bool rehearseWindows = false;  ///< rehearse the .exe under Wine too
  unsigned threads = 1;          ///< rows worked on at once
};

/// Where the release tells what it does: one line per step, and one line
/// per problem.
struct Console {
  std::function<void(const std::string&)> say;
  std::function<void(const std::string&)> complain;
};

/// Makes the release into request.outDir and returns the exit status: 0
/// once the release is rehearsed and in place, 1 after a refusal or a
/// failure, which leave nothing behind.
int makeRelease(const ReleaseRequest& request, const Kit& kit, const Console& console);

}  // namespace vh::release
