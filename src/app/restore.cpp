// Restoring the original files from the backup folder.
#include <algorithm>
#include <set>

#include "app/backup_removal.h"
#include "app/earlier_added.h"
#include "app/folder_state.h"
#include "app/may_change.h"
#include "app/names.h"
#include "app/run.h"
#include "gamefs/find_ci.h"
#include "gamefs/write_file.h"
#include "platform/path.h"

namespace vh {
namespace {

// Where an in-place original goes back when its target is not found: the
// name that a temporary file left by an interrupted write stands for or,
// when the target has vanished, its folder, since the backup is about to go
// and an original must never be lost.
Result<std::string> missingTargetPath(Session& session, const std::string& gameDir,
                                      const entry& row, const RowSeen& seen) {
  const Seen& temp = seen.temp;
  if (temp.found()) return temp.path.substr(0, temp.path.size() - kTempSuffix.size());
  const std::size_t slash = row.Target.rfind('/');
  if (slash == std::string::npos) return platform::joinPath(gameDir, row.Target);
  FoundPath folder = findCI(session.fs, gameDir, row.Target.substr(0, slash));
  if (!folder.found) return Error{"its folder was not found"};
  return platform::joinPath(folder.path, row.Target.substr(slash + 1));
}

// Folders holding removals that are not yet on stable storage.
using UnsyncedFolders = std::set<std::string>;

// Removes what the way back never needs, before any original is written, so
// that the restore needs no room beyond what an interrupted run left:
// leftover temporary files beside the targets and the extra files, and the
// derived targets, of which the backup holds no copy. The temporary file of
// an in-place target that is not there stays: it stands in for that target.
// Failures are ignored; what remains keeps the backup (somethingAddedRemains).
void freeRoom(Session& session, const Game& game, UnsyncedFolders& unsynced) {
  auto removeNoting = [&](const std::string& path) {
    if (session.fs.remove(path)) unsynced.insert(platform::dirPart(path));
  };
  for (std::size_t i = 0; i < game.rows.size(); ++i) {
    const entry& row = game.rows[i];
    const Seen& target = game.seen.rows[i].targetOf(row);
    const Seen& temp = game.seen.rows[i].temp;
    if (!row.inPlace() && target.found()) removeNoting(target.path);
    if ((!row.inPlace() || target.found()) && temp.found()) removeNoting(temp.path);
  }
  for (const payload::AddedFile& added : payload::kAddedFiles) {
    // The game folder is synced in any case, and the docs folder goes whole.
    (void)session.fs.remove(
        temporaryPathOf(platform::joinPath(game.gameDir, platform::fromSlash(added.gamePath))));
  }
}

// Puts row `i`'s original back from its verified backup copy unless its
// target already carried the original digest when the folder was looked at:
// such a target needs no write and no room. A written original is on stable
// storage, folder entry included, before the backup that holds its copy is
// removed; that sync takes the folder's earlier removals with it.
Status putBack(Session& session, const Game& game, std::size_t i, UnsyncedFolders& unsynced) {
  const entry& row = game.rows[i];
  const Seen& target = game.seen.rows[i].source;
  std::string destination;
  if (target.found()) {
    if (target.digest == row.SrcSha) return {};
    destination = target.path;
  } else {
    auto missing = missingTargetPath(session, game.gameDir, row, game.seen.rows[i]);
    if (!missing) return missing.status();
    destination = std::move(*missing);
  }
  const Bytes& original = game.backups.at(row.Source);
  Status written = writeFile(session.fs, destination, original);
  if (!written) return written;
  const std::string folder = platform::dirPart(destination);
  if (Status synced = session.fs.syncDir(folder); !synced) return synced;
  unsynced.erase(folder);
  return {};
}

// Every file the restore will write over or remove, backup files last, as
// found when the folder was looked at.
std::vector<FileToChange> filesToChange(const Game& game,
                                        const std::vector<FileToChange>& backupFiles) {
  std::vector<FileToChange> files;
  for (std::size_t i = 0; i < game.rows.size(); ++i) {
    const entry& row = game.rows[i];
    if (const Seen& target = game.seen.rows[i].targetOf(row); target.found()) {
      files.push_back({row.Target, target.path});
    }
  }
  for (std::size_t i = 0; i < game.seen.added.size(); ++i) {
    if (const Seen& added = game.seen.added[i]; added.found()) {
      files.push_back({std::string(payload::kAddedFiles[i].gamePath), added.path});
    }
  }
  files.insert(files.end(), backupFiles.begin(), backupFiles.end());
  return files;
}

// Removes what the patch added besides the targets: the files in the game
// folder, and the folder of the others whole; failures are ignored.
void removeExtras(Session& session, const std::string& gameDir) {
  for (std::string_view name : payload::addedTopLevel()) {
    const bool isFile =
        std::any_of(std::begin(payload::kAddedFiles), std::end(payload::kAddedFiles),
                    [&](const payload::AddedFile& file) { return file.gamePath == name; });
    const std::string path = platform::joinPath(gameDir, name);
    (void)(isFile ? session.fs.remove(path) : session.fs.removeTree(path));
  }
}

// Whether anything the patch added, or an earlier release's file with the
// content it wrote, is still there (or may be: a recorded place whose file
// does not read). While it is, the backup stays, so that the next run still
// recognises the folder and offers to finish the restore.
bool somethingAddedRemains(Session& session, const Game& game) {
  const std::string& gameDir = game.gameDir;
  const EarlierAdded earlier = restoreView(findEarlierAdded(session.fs, game));
  if (!earlier.toRemove.empty() || !earlier.unread.empty()) return true;
  for (const entry& row : game.rows) {
    if (row.inPlace()) continue;
    if (findCI(session.fs, gameDir, row.Target).found ||
        findCI(session.fs, gameDir, temporaryPathOf(row.Target)).found) {
      return true;
    }
  }
  for (std::string_view name : payload::addedTopLevel()) {
    if (findCI(session.fs, gameDir, name).found) return true;
  }
  return false;
}

}  // namespace

int restore(Session& session, const Game& game) {
  const std::string& gameDir = game.gameDir;
  const std::vector<entry>& rows = game.rows;
  session.print("\nRestoring original files...");

  // The whole backup is verified before anything changes; the look at the
  // folder read and hashed it.
  if (auto fault = firstBackupFault(rows, game.seen)) {
    if (!fault->hashError.empty()) return session.fail(nothingChanged(fault->hashError));
    return session.fail(nothingChanged(
        "backup of " + fault->source + (fault->missing ? " is missing." : " is damaged."), true));
  }
  // A backup that holds more than this release's copies stays: those files
  // may be originals that only an earlier release patched.
  const std::string keptLine = backupKeptLine(game.seen);
  std::vector<FileToChange> backupFiles;
  for (std::size_t i = 0; i < rows.size() && keptLine.empty(); ++i) {
    if (!rows[i].inPlace()) continue;
    backupFiles.push_back(
        {std::string(names::kBackupDir) + "/" + rows[i].Source, game.seen.rows[i].backup.path});
  }

  // What earlier releases alone added goes with what this one added, before
  // any original is written: the way back has no use for it.
  EarlierAdded earlier = restoreView(game.seen.earlier);
  std::vector<FileToChange> changed = filesToChange(game, backupFiles);
  changed.insert(changed.end(), earlier.toRemove.begin(), earlier.toRemove.end());
  if (auto stop = stopBeforeFirstChange(session, changesTo(game, std::move(changed)))) {
    return *stop;
  }
  removeLeftoverBackup(session, game);

  UnsyncedFolders unsynced;
  // An earlier release's file that stays keeps the backup, as what this
  // release added does (somethingAddedRemains).
  removeEarlierAdded(session.fs, earlier, unsynced);
  freeRoom(session, game, unsynced);

  // Backwards through the install's order: each original goes back into a
  // folder that holds no more than it did when the install replaced it, so
  // the room the install had then is there again.
  for (std::size_t i = rows.size(); i-- > 0;) {
    if (!rows[i].inPlace()) continue;
    if (Status put = putBack(session, game, i, unsynced); !put) {
      return session.fail("cannot restore " + rows[i].Source + ": " + put.text());
    }
  }

  removeExtras(session, gameDir);
  // The backup goes only once every removal is on stable storage: a power
  // cut must not bring back what the patch added beside no backup, which the
  // next run would take for the original game and patch again. A sync that
  // fails keeps the backup, as a removal that fails does.
  unsynced.insert(gameDir);
  const bool removalsSynced =
      std::all_of(unsynced.begin(), unsynced.end(),
                  [&](const auto& folder) { return session.fs.syncDir(folder).ok(); });
  if (!keptLine.empty()) {
    session.print(keptLine);
  } else if (removalsSynced && !somethingAddedRemains(session, game)) {
    removeBackup(session, game);
  }
  session.print(payload::kRestoredLine);
  printLeft(session, earlier.left);
  return session.finish(0);
}

}  // namespace vh
