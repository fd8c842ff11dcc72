// The test a run makes before its first change, beside the test for files
// in use: that this process may change everything the run will change. A
// refusal of rights stops the run with nothing changed; on Windows the run
// is offered again with administrator rights, once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/files_in_use.h"
#include "app/game.h"
#include "app/session.h"

namespace vh {

/// What a run will change.
struct RunChanges {
  std::string gameDir;
  /// Folders whose entries the run creates, renames or removes.
  std::vector<std::string> folders;
  /// Files it replaces or removes (a file not there is passed over).
  std::vector<FileToChange> files;
};

/// The changes of a run that replaces or removes `files` and adds its own
/// files to the game folder: the game folder's entries and those of every
/// folder holding one of the files change too.
RunChanges changesTo(const std::string& gameDir, std::vector<FileToChange> files);

/// As above for a run in `game`'s folder, which first removes the folder
/// that an interrupted restore left under kRemovedBackupDir, when there is
/// one: that folder's entries change too.
RunChanges changesTo(const Game& game, std::vector<FileToChange> files);

/// Tests, before a run's first change, that no file it will change is held by
/// another program and that this process may make every change. Gives
/// nothing when the run may go on, else the exit status to end with: the run
/// was refused and said why, or (on Windows, without administrator rights)
/// the player was asked for them and the elevated run ended with it.
std::optional<int> stopBeforeFirstChange(Session& session, const RunChanges& changes);

}  // namespace vh
