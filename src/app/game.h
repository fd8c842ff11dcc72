// What a run learns about the game folder before it changes anything.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "payload/manifest.h"
#include "support/bytes.h"

namespace vh {

/// The game folder, the manifest's rows and the originals read from it.
struct Game {
  std::string gameDir;
  std::vector<entry> rows;
  /// Keyed by Source as the manifest spells it; nothing when it is absent.
  std::map<std::string, std::optional<Bytes>> originals;
  /// Keyed by Source: the path findCI resolved, for sources that were read.
  std::map<std::string, std::string> foundPaths;
  /// Keyed by Source: the digest of each original that was read.
  std::map<std::string, std::string> sourceDigests;
};

}  // namespace vh
