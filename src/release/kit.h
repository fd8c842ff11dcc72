// The release kit: vh-release and, in "blank/" beside it, the two blank
// patchers that it finishes.
#pragma once

#include <string>

#include "support/result.h"

namespace vh::release {

/// The names of the finished patchers, the same as their blanks' names.
inline constexpr char kWindowsPatcherName[] = "VH-Multilingual-Patch.exe";
inline constexpr char kLinuxPatcherName[] = "VH-Multilingual-Patch";

/// Where the kit's blank patchers are.
struct Kit {
  std::string windowsBlank;
  std::string linuxBlank;
};

/// The kit of the running program, found from its own path, so that the
/// kit works wherever it is copied.
Result<Kit> thisKit();

}  // namespace vh::release
