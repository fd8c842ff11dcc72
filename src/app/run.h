// A whole run of the patcher, from the banner to its exit status.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/session.h"
#include "support/result.h"

namespace vh {

/// Runs the patcher for a command line (program name first) and gives the
/// exit status. `exePath` is asked for the executable's path when no game
/// folder is given.
int runPatcher(Session& session, const std::vector<std::string>& args,
               const std::function<Result<std::string>()>& exePath);

/// Builds, backs up and installs the patch into a supported game; refuses
/// after building when a backup folder is in the way.
int installPatch(Session& session, const Game& game, bool backupInTheWay);

/// Builds every target from the originals in the backup folder and installs
/// it over another release of the patch, or a patch left half way; the
/// backup stays.
int updatePatch(Session& session, const Game& game);

/// Puts the originals back from the backup folder found in the game and
/// removes what the patch added.
int restore(Session& session, const Game& game);

}  // namespace vh
