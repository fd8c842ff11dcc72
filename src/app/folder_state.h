// The one place where a game folder's state is decided, from what was found
// in it; the run switches on the answer.
#pragma once

#include <optional>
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
  /// The original game under a patch: another release's, or this release's
  /// left half way by an interrupted run; the backup holds every original.
  UnderAPatch,
  Unsupported,  ///< sources missing or not recognised
};

/// The first in-place original that the backup folder does not hold with
/// its original digest.
struct BackupFault {
  std::string source;     ///< the row's Source
  bool missing = false;   ///< not found in the backup folder
  std::string hashError;  ///< found and read, but no digest could be computed
};

/// A folder's state and, for an unsupported one, what is wrong with it.
struct Classification {
  FolderState state = FolderState::NotAGame;
  std::vector<std::string> missing;       ///< sources not found, each once
  std::vector<std::string> unrecognised;  ///< sources with another digest, each once
  /// For an unsupported folder beside a backup folder: why the backup does
  /// not make it the original game under a patch.
  std::optional<BackupFault> backupFault;
};

/// The state of a folder in which `seen` was found for `rows`. Reads nothing.
Classification classify(const std::vector<entry>& rows, const FolderSeen& seen);

/// The first in-place original, in the manifest's order, that the backup
/// folder found in `seen` does not hold with its original digest; nothing
/// when it holds them all. Each copy was read and hashed once, when the
/// folder was looked at.
std::optional<BackupFault> firstBackupFault(const std::vector<entry>& rows, const FolderSeen& seen);

/// Whether a backup folder is there and holds every in-place original with
/// its original digest.
bool backupComplete(const std::vector<entry>& rows, const FolderSeen& seen);

}  // namespace vh
