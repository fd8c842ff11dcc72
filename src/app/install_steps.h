// The steps a patch run and an update share: building every target in
// memory, and installing the built targets with the extra files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/files_in_use.h"
#include "app/game.h"
#include "app/session.h"

namespace vh {

/// Where the originals that the targets are built from are read.
enum class BuildFrom {
  Game,    ///< the sources found in the game folder
  Backup,  ///< the backup folder's copies of the in-place sources
};

/// Builds and verifies every target in memory into `built`, printing a line
/// for each; nothing is written. Gives nothing when all were built, else the
/// exit status of the failed run.
std::optional<int> buildTargets(Session& session, const Game& game, BuildFrom from,
                                std::vector<Bytes>& built);

/// Where row `i`'s new file goes: over its source in place, or beside the
/// source under the last element of the target. A source not found is
/// stood in for by its temporary file; empty when neither was found.
std::string destinationOf(const Game& game, std::size_t i);

/// Every target the install writes over, as found.
std::vector<FileToChange> targetsToReplace(const Game& game);

/// Writes the built targets, then the extra files, and flushes every folder
/// written in. Gives nothing when done, else the exit status of the failed
/// run.
std::optional<int> installTargets(Session& session, const Game& game,
                                  const std::vector<Bytes>& built);

/// The closing lines of a patched game, with the files `left` as they are
/// that an earlier release may have added, then the run's end.
int finishPatched(Session& session, const std::vector<std::string>& left = {});

}  // namespace vh
