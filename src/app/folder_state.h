// The one place where a game folder's state is decided, from what was found
// in it; the run switches on the answer.
#pragma once

#include <string>
#include <vector>

#include "app/game.h"
#include "payload/manifest.h"

namespace vh {

enum class FolderState {
  NotAGame,              ///< no VH.EXE, and nothing an interrupted run leaves
  Original,              ///< every source is the original: the patch goes in
  OriginalBesideBackup,  ///< as Original, but a backup folder is in the way
  Patched,               ///< every target is patched, and the backup is there
  PatchedWithoutBackup,  ///< every target is patched, no backup folder
  PartlyPatched,         ///< an interrupted run left it half way; the backup is complete
  Unsupported,           ///< sources missing or not recognised
};

/// A folder's state and, for an unsupported one, what is wrong with it.
struct Classification {
  FolderState state = FolderState::NotAGame;
  std::vector<std::string> missing;       ///< sources not found, each once
  std::vector<std::string> unrecognised;  ///< sources with another digest, each once
};

/// The state of a folder in which `seen` was found for `rows`. Reads nothing.
Classification classify(const std::vector<entry>& rows, const FolderSeen& seen);

/// Whether the backup folder holds every in-place original with its
/// original digest.
bool backupComplete(const std::vector<entry>& rows, const FolderSeen& seen);

}  // namespace vh
