// Removing the backup folder so that no interruption leaves part of it
// under its own name, and finishing a removal that an interruption stopped.
#pragma once

#include <string>

#include "app/game.h"
#include "app/session.h"

namespace vh {

/// Removes the folder that an interrupted restore left under
/// kRemovedBackupDir, when the look at the folder found one, and flushes the
/// game folder: a run's first change. It holds nothing but copies of
/// originals already in place; a failure is not reported.
void removeLeftoverBackup(Session& session, const Game& game);

/// Removes the backup folder found in `game`: renamed to kRemovedBackupDir
/// and the rename flushed, then the renamed tree removed and the game folder
/// flushed again. A failure is not reported: the backup stays whole, under
/// its own name or the other one.
void removeBackup(Session& session, const Game& game);

/// Why the restore keeps the backup folder found in `game`, as a line to
/// print; empty when it holds nothing but the copies of this release's
/// in-place originals, and may go.
std::string backupKeptLine(const FolderSeen& seen);

}  // namespace vh
