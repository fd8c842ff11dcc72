// What a run learns about the game folder before it changes anything: every
// file a row names, found, read and hashed once.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/files_in_use.h"
#include "payload/earlier_files.h"
#include "payload/manifest.h"
#include "support/bytes.h"

namespace vh {

/// What was found at one manifest path.
struct Seen {
  std::string path;  ///< where findCI found it; empty when nothing was found
  /// The digest of a file that was found and read, when it could be computed.
  std::optional<std::string> digest;
  /// Why a found file has no digest: the system can compute none (empty when
  /// the file did not read or was not hashed).
  std::string digestError;
  /// Why a found file did not read (empty when it read or was not read).
  std::string readError;

  bool found() const { return !path.empty(); }
};

/// What was found for one manifest row.
struct RowSeen {
  Seen source;  ///< the file at Source; for an in-place row also its target
  Seen target;  ///< a derived row's target (an in-place row's is `source`)
  Seen temp;    ///< the temporary file beside the target, hashed for an in-place row
  Seen backup;  ///< an in-place row's copy in the backup folder

  /// The row's target: the source itself for an in-place row.
  const Seen& targetOf(const entry& row) const { return row.inPlace() ? source : target; }
};

/// The files that earlier releases alone added, as found in the game folder.
struct EarlierAdded {
  /// Files holding content an earlier release wrote: to remove.
  std::vector<FileToChange> toRemove;
  /// Files left as they are, "/"-separated under the game folder: recorded
  /// places holding other content (the player's), and for an update the
  /// files in the documents folder that this release does not add.
  std::vector<std::string> left;
  /// Recorded places holding a file that did not read (also in `left`): it
  /// may be an earlier release's, so it stays, and so does the backup.
  std::vector<std::string> unread;
};

/// What was found in the game folder, one RowSeen per manifest row.
struct FolderSeen {
  bool gameExe = false;        ///< VH.EXE is there
  std::string backupDir;       ///< the backup folder as found; empty when there is none
  bool anythingAdded = false;  ///< a file or folder the patch adds besides the targets
  /// A file that an earlier release alone added, holding what it wrote (or
  /// a file at such a place that did not read).
  bool earlierAdded = false;
  /// The earlier releases' files, as an update sees them (restoreView()
  /// gives the restore's).
  EarlierAdded earlier;
  /// What the backup folder holds besides the copies of this release's
  /// in-place originals: each file's "/"-separated path under it, as found.
  std::vector<std::string> backupOthers;
  /// Why the backup folder's files could not all be listed; empty when they
  /// were, or when there is no backup folder.
  std::string backupListError;
  /// The backup folder that a restore renamed to kRemovedBackupDir and
  /// stopped removing, as found; empty when there is none. Every run removes
  /// it first; it decides no state.
  std::string removedBackupDir;
  std::vector<RowSeen> rows;
  /// Each added file (payload::kAddedFiles, in order) as found.
  std::vector<Seen> added;
};

/// The game folder, the manifest's rows and what was found for them.
struct Game {
  std::string gameDir;
  std::vector<entry> rows;
  /// What earlier releases of the patch added to a game folder, as this
  /// release's payload records it; empty when it carries no record.
  std::vector<payload::EarlierFile> earlier;
  FolderSeen seen;
  /// Keyed by Source as the manifest spells it: each source that was read.
  std::map<std::string, Bytes> originals;
  /// Keyed by Source: each backup copy that carries its original digest.
  std::map<std::string, Bytes> backups;
};

}  // namespace vh
