// Looking at the game folder once, before anything changes: every file the
// rows name found, read and hashed a single time.
#pragma once

#include <string_view>

#include "app/game.h"
#include "platform/platform.h"
#include "support/result.h"

namespace vh {

/// The file at a "/"-separated manifest path under `base`, found whatever
/// the letter case of its names; when `hash`, read and hashed, and its
/// content moved into `content` if one is given and it read.
Seen seeFile(platform::FileSystem& fs, std::string_view base, std::string_view relative, bool hash,
             Bytes* content = nullptr);

/// Fills `game.seen`, `game.originals` and `game.backups` for the rows and
/// folder of `game`. Fails, with the whole message, only when VH.EXE is
/// there and a source that was found does not read or cannot be hashed.
Status observeGame(platform::FileSystem& fs, Game& game);

}  // namespace vh
