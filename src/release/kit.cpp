/*
 * Builds both blank paths from the folder of the running executable, without checking that the
 * files are there.
 */
#include "release/kit.h"

#include "platform/path.h"
#include "platform/platform.h"

namespace vh::release {

Result<Kit> thisKit() {
  auto self = platform::executablePath();
  if (!self) return Error{"cannot find my own location: " + self.text()};
  const std::string blank = platform::joinPath(platform::dirPart(*self), "blank");
  return Kit{platform::joinPath(blank, kWindowsPatcherName),
             platform::joinPath(blank, kLinuxPatcherName)};
}

}  // namespace vh::release
