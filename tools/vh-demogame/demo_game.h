// The whole synthetic game, in the release's shape.
#pragma once

#include <string>
#include <vector>

#include "support/bytes.h"

namespace vh::demogame {

/// A file of a game folder.
struct GameFile {
  std::string path;  ///< relative path, "/" between folder and name
  Bytes content;
};

/// Both game folders: the original release and the same game once patched.
struct DemoGame {
  std::vector<GameFile> original;
  std::vector<GameFile> translated;
};

/// Makes both folders; the same bytes on every run.
DemoGame makeDemoGame();

}  // namespace vh::demogame
