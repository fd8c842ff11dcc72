// Restoring the original files from the backup folder.
#include <algorithm>
#include <set>

#include "app/digest.h"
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
                                      const entry& row) {
  FoundPath temp = findCI(session.fs, gameDir, temporaryPathOf(row.Target));
  if (temp.found) return temp.path.substr(0, temp.path.size() - kTempSuffix.size());
  const std::size_t slash = row.Target.rfind('/');
  if (slash == std::string::npos) return platform::joinPath(gameDir, row.Target);
  FoundPath folder = findCI(session.fs, gameDir, row.Target.substr(0, slash));
  if (!folder.found) return Error{"its folder was not found"};
  return platform::joinPath(folder.path, row.Target.substr(slash + 1));
}

// The files the install adds besides the targets, as paths under the game
// folder with "/" between elements.
std::vector<std::string> extraFiles() {
  const std::string docs = std::string(names::kDocsDir) + "/";
  return {std::string(names::kLanguageList), std::string(names::kReadme),
          docs + std::string(names::kDocs[0]), docs + std::string(names::kDocs[1])};
}

// Folders holding removals that are not yet on stable storage.
using UnsyncedFolders = std::set<std::string>;

// Removes what the way back never needs, before any original is written, so
// that the restore needs no room beyond what an interrupted run left:
// leftover temporary files beside the targets and the extra files, and the
// derived targets, of which the backup holds no copy. The temporary file of
// an in-place target that is not there stays: it stands in for that target.
// Failures are ignored; what remains keeps the backup (somethingAddedRemains).
void freeRoom(Session& session, const std::string& gameDir, const std::vector<entry>& rows,
              UnsyncedFolders& unsynced) {
  auto removeNoting = [&](const std::string& path) {
    if (session.fs.remove(path)) unsynced.insert(platform::dirPart(path));
  };
  for (const entry& row : rows) {
    FoundPath target = findCI(session.fs, gameDir, row.Target);
    if (!row.inPlace() && target.found) removeNoting(target.path);
    if (!row.inPlace() || target.found) {
      FoundPath temp = findCI(session.fs, gameDir, temporaryPathOf(row.Target));
      if (temp.found) removeNoting(temp.path);
    }
  }
  for (const std::string& extra : extraFiles()) {
    // The game folder is synced in any case, and the docs folder goes whole.
    (void)session.fs.remove(temporaryPathOf(platform::joinPath(gameDir, extra)));
  }
}

// Puts one in-place original back unless its target already holds it (the
// backup was verified, so equal bytes carry the original digest): such a
// target needs no write and no room. A written original is on stable
// storage, folder entry included, before the backup that holds its copy is
// removed; that sync takes the folder's earlier removals with it.
Status putBack(Session& session, const std::string& gameDir, const entry& row,
               const Bytes& original, UnsyncedFolders& unsynced) {
  std::string destination;
  if (FoundPath target = findCI(session.fs, gameDir, row.Target); target.found) {
    auto current = session.fs.readFile(target.path);
    if (current && *current == original) return {};
    destination = std::move(target.path);
  } else {
    auto missing = missingTargetPath(session, gameDir, row);
    if (!missing) return missing.status();
    destination = std::move(*missing);
  }
  Status written = writeFile(session.fs, destination, original);
  if (!written) return written;
  const std::string folder = platform::dirPart(destination);
  if (Status synced = session.fs.syncDir(folder); !synced) return synced;
  unsynced.erase(folder);
  return {};
}

// Every file the restore will write over or remove, backup files last, as
// found now.
std::vector<FileToChange> filesToChange(Session& session, const std::string& gameDir,
                                        const std::vector<entry>& rows,
                                        const std::vector<FileToChange>& backupFiles) {
  std::vector<FileToChange> files;
  for (const entry& row : rows) {
    if (FoundPath target = findCI(session.fs, gameDir, row.Target); target.found) {
      files.push_back({row.Target, std::move(target.path)});
    }
  }
  for (const std::string& extra : extraFiles()) {
    if (FoundPath found = findCI(session.fs, gameDir, extra); found.found) {
      files.push_back({extra, std::move(found.path)});
    }
  }
  files.insert(files.end(), backupFiles.begin(), backupFiles.end());
  return files;
}

// Removes what the patch added besides the targets; failures are ignored.
void removeExtras(Session& session, const std::string& gameDir) {
  for (std::string_view name : {names::kLanguageList, names::kReadme}) {
    (void)session.fs.remove(platform::joinPath(gameDir, name));
  }
  (void)session.fs.removeTree(platform::joinPath(gameDir, names::kDocsDir));
}

// Whether anything the patch added is still there. While it is, the backup
// stays, so that the next run still recognises the folder and offers to
// finish the restore.
bool somethingAddedRemains(Session& session, const std::string& gameDir,
                           const std::vector<entry>& rows) {
  for (const entry& row : rows) {
    if (row.inPlace()) continue;
    if (findCI(session.fs, gameDir, row.Target).found ||
        findCI(session.fs, gameDir, temporaryPathOf(row.Target)).found) {
      return true;
    }
  }
  for (std::string_view name : {names::kLanguageList, names::kReadme, names::kDocsDir}) {
    if (findCI(session.fs, gameDir, name).found) return true;
  }
  return false;
}

}  // namespace

int restore(Session& session, const std::string& gameDir, const std::vector<entry>& rows) {
  const std::string backupDir = findCI(session.fs, gameDir, names::kBackupDir).path;
  session.print("\nRestoring original files...");

  // The whole backup is verified before anything changes.
  std::map<std::string, Bytes> savedOriginals;
  std::vector<FileToChange> backupFiles;
  for (const entry& row : rows) {
    if (!row.inPlace()) continue;
    FoundPath saved = findCI(session.fs, backupDir, row.Source);
    if (!saved.found) {
      return session.fail("backup of " + row.Source + " is missing. Nothing was changed.");
    }
    auto content = session.fs.readFile(saved.path);
    auto digest = content ? sha(*content) : Result<std::string>(std::string());
    if (!digest) return session.fail(digest.text() + "\nNothing was changed.");
    if (!content || *digest != row.SrcSha) {
      return session.fail("backup of " + row.Source + " is damaged. Nothing was changed.");
    }
    savedOriginals[row.Source] = std::move(*content);
    backupFiles.push_back({std::string(names::kBackupDir) + "/" + row.Source, saved.path});
  }

  if (auto stop = stopBeforeFirstChange(
          session, changesTo(gameDir, filesToChange(session, gameDir, rows, backupFiles)))) {
    return *stop;
  }

  UnsyncedFolders unsynced;
  freeRoom(session, gameDir, rows, unsynced);

  // Backwards through the install's order: each original goes back into a
  // folder that holds no more than it did when the install replaced it, so
  // the room the install had then is there again.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    if (!row->inPlace()) continue;
    if (Status put = putBack(session, gameDir, *row, savedOriginals.at(row->Source), unsynced);
        !put) {
      return session.fail("cannot restore " + row->Source + ": " + put.text());
    }
  }

  removeExtras(session, gameDir);
  // The backup goes only once every removal is on stable storage: a power
  // cut must not bring back what the patch added beside a backup cut short,
  // which the next run could neither restore nor patch. A sync that fails
  // keeps the backup, as a removal that fails does.
  unsynced.insert(gameDir);
  const bool removalsSynced =
      std::all_of(unsynced.begin(), unsynced.end(),
                  [&](const auto& folder) { return session.fs.syncDir(folder).ok(); });
  if (removalsSynced && !somethingAddedRemains(session, gameDir, rows)) {
    (void)session.fs.removeTree(backupDir);
    (void)session.fs.syncDir(gameDir);  // done means done, after a power cut too
  }
  session.print("Done. Your original game is back.");
  return session.finish(0);
}

}  // namespace vh
