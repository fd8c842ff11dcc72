/*
 * Finds the two blank patchers from the running program's own resolved path, so the current
 * directory plays no part.
 */
#include "kit.h"

namespace vh::release {

Result<Kit> thisKit() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return Error{"cannot find my own location: " + ec.message()};
  std::filesystem::path blank = self.parent_path() / "blank";
  return Kit{blank / kWindowsPatcherName, blank / kLinuxPatcherName};
}

}  // namespace vh::release
