// The whole release: the payload, both finished patchers, their checksums,
// and the rehearsal that proves them before the out folder appears.
#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"
#include "release/kit.h"
#include "release/payload_maker.h"

namespace vh::release {

/// What the release maker asked for.
struct ReleaseRequest {
  PayloadRequest payload;        ///< the folders, the release file and the out folder
  bool rehearseWindows = false;  ///< rehearse the .exe under Wine too
};

/// Where the release tells what it does: one line per step, and one line
/// per problem.
struct Console {
  std::function<void(const std::string&)> say;
  std::function<void(const std::string&)> complain;
};

/// Makes the release into request.payload.outDir, reading and writing
/// through `fs`, and returns the exit status: 0 once the release is
/// rehearsed and in place, 1 after a refusal or a failure, which leave
/// nothing behind.
int makeRelease(platform::FileSystem& fs, const ReleaseRequest& request, const Kit& kit,
                const Console& console);

}  // namespace vh::release
