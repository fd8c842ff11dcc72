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

/// Builds, backs up and installs the patch into a supported game.
int installPatch(Session& session, const Game& game);

/// Puts the originals back from the backup folder and removes what the patch
/// added.
int restore(Session& session, const std::string& gameDir, const std::vector<entry>& rows);

/// Whether an interrupted install or restore left this folder between the
/// original and the patched game, with a complete backup to return to.
bool isPartlyPatched(Session& session, const std::string& gameDir, const std::vector<entry>& rows);

}  // namespace vh
