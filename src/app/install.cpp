// Building and installing the patch: build and verify every target in memory,
// refuse an old backup, back up the originals, and only then write.
#include <set>

#include "app/backup_removal.h"
#include "app/earlier_added.h"
#include "app/install_steps.h"
#include "app/may_change.h"
#include "app/names.h"
#include "app/run.h"
#include "bspatch/bspatch.h"
#include "gamefs/write_file.h"
#include "payload/digest.h"
#include "platform/path.h"

namespace vh {
namespace {

// The backup copy of a source: the manifest's spelling of its path under the
// backup folder.
std::string backupPathOf(const std::string& backupDir, const std::string& source) {
  return platform::joinPath(backupDir, platform::fromSlash(source));
}

// Writes each in-place original into the backup folder and flushes files and
// folders, so that the backup is on stable storage before any game file is
// replaced. The error is the whole message to report.
Status writeBackup(Session& session, const Game& game, const std::string& backupDir) {
  std::set<std::string> folders;
  for (const entry& row : game.rows) {
    if (!row.inPlace()) continue;
    if (folders.empty()) folders.insert(platform::dirPart(backupDir));
    const std::string path = backupPathOf(backupDir, row.Source);
    const std::string parent = platform::dirPart(path);
    if (Status made = session.fs.makeDirs(parent); !made) {
      return Error{nothingChanged("cannot create backup folder: " + made.text())};
    }
    for (std::string folder = parent; folders.insert(folder).second;
         folder = platform::dirPart(folder)) {
      if (folder.size() <= backupDir.size()) break;
    }
    const Bytes& content = game.originals.at(row.Source);
    if (Status written = session.fs.writeFile(path, content, {.exclusive = false, .flush = true});
        !written) {
      return Error{nothingChanged("cannot write backup: " + written.text())};
    }
  }
  for (const std::string& folder : folders) {
    if (Status synced = session.fs.syncDir(folder); !synced) {
      return Error{nothingChanged("cannot write backup: " + synced.text())};
    }
  }
  return {};
}

// The game folder's path of a file the patch adds.
std::string addedPathOf(const std::string& gameDir, const payload::AddedFile& added) {
  return platform::joinPath(gameDir, platform::fromSlash(added.gamePath));
}

// The files the patch adds besides the targets (the language list and the
// documents); failures here are not reported.
void writeExtras(Session& session, const std::string& gameDir) {
  std::string folderMade = gameDir;
  for (const payload::AddedFile& added : payload::kAddedFiles) {
    const std::string path = addedPathOf(gameDir, added);
    if (const std::string folder = platform::dirPart(path); folder != folderMade) {
      (void)session.fs.makeDirs(folder);
      folderMade = folder;
    }
    auto content = session.store.read(payload::storeName(added.payloadName));
    (void)writeFile(session.fs, path, content ? std::move(*content) : Bytes());
  }
}

// Flushes every folder the install renamed a file into or wrote an extra
// file in, so that a run that says it is done is done after a power cut too:
// otherwise the old game could come back beside a complete backup, which the
// next run refuses. A failure is not reported: every file is written, and the
// closing lines have nothing to add about it.
void syncInstalled(Session& session, const Game& game) {
  std::set<std::string> folders{game.gameDir};
  for (const payload::AddedFile& added : payload::kAddedFiles) {
    folders.insert(platform::dirPart(addedPathOf(game.gameDir, added)));
  }
  for (std::size_t i = 0; i < game.rows.size(); ++i) {
    folders.insert(platform::dirPart(destinationOf(game, i)));
  }
  for (const std::string& folder : folders) (void)session.fs.syncDir(folder);
}

// The original a row is built from: the source read from the game, or for
// an in-place source its verified copy in the backup folder when `from` says
// so.
const Bytes* originalOf(const Game& game, const entry& row, BuildFrom from) {
  const auto& place = from == BuildFrom::Backup && game.backups.count(row.Source) != 0
                          ? game.backups
                          : game.originals;
  auto found = place.find(row.Source);
  return found == place.end() ? nullptr : &found->second;
}

}  // namespace

std::string destinationOf(const Game& game, std::size_t i) {
  const entry& row = game.rows[i];
  std::string sourcePath = game.seen.rows[i].source.path;
  // An interrupted replacement leaves the source's new content in its
  // temporary file, which stands for it.
  for (std::size_t j = 0; sourcePath.empty() && j < game.rows.size(); ++j) {
    const Seen& temp = game.seen.rows[j].temp;
    if (game.rows[j].inPlace() && game.rows[j].Source == row.Source && temp.found()) {
      sourcePath = temp.path.substr(0, temp.path.size() - kTempSuffix.size());
    }
  }
  if (row.inPlace() || sourcePath.empty()) return sourcePath;
  std::string_view name = row.Target;
  name = name.substr(name.rfind('/') + 1);
  return platform::joinPath(platform::dirPart(sourcePath), name);
}

std::optional<int> buildTargets(Session& session, const Game& game, BuildFrom from,
                                std::vector<Bytes>& built) {
  session.print("\nBuilding patched files (your game is not changed yet)...");
  built.clear();
  built.reserve(game.rows.size());
  for (const entry& row : game.rows) {
    auto patch = session.store.read(payload::storeName(row.Patch));
    if (!patch) return session.fail("internal patch data missing for " + row.Target);
    const Bytes* original = originalOf(game, row, from);
    if (original == nullptr) {
      return session.fail(nothingChanged("the original " + row.Source + " was not found.", true));
    }
    auto file = bspatch(*original, *patch);
    auto digest = file ? payload::sha(*file) : Result<std::string>(std::string());
    if (!digest) return session.fail(nothingChanged(digest.text()));
    if (!file || *digest != row.DstSha) {
      return session.fail(nothingChanged("could not build " + row.Target + ".", true));
    }
    built.push_back(std::move(*file));
    session.print("  ok: " + row.Target);
  }
  return std::nullopt;
}

std::vector<FileToChange> targetsToReplace(const Game& game) {
  std::vector<FileToChange> replaced;
  for (std::size_t i = 0; i < game.rows.size(); ++i) {
    replaced.push_back({game.rows[i].Target, destinationOf(game, i)});
  }
  return replaced;
}

std::optional<int> installTargets(Session& session, const Game& game,
                                  const std::vector<Bytes>& built) {
  session.print("Installing...");
  for (std::size_t i = 0; i < game.rows.size(); ++i) {
    const entry& row = game.rows[i];
    if (Status written = writeFile(session.fs, destinationOf(game, i), built[i]); !written) {
      return session.fail("cannot write " + row.Target + ": " + written.text() +
                          "\nRun this program again and choose R to restore, or copy the files "
                          "back from " +
                          std::string(names::kBackupDir) + ".");
    }
  }
  writeExtras(session, game.gameDir);
  syncInstalled(session, game);
  return std::nullopt;
}

int finishPatched(Session& session, const std::vector<std::string>& left) {
  session.print("\n" + std::string(payload::kPatchedLine));
  session.print("Start a NEW game; saves made before patching will not match.");
  session.print("Languages:   vh -lan PT   (Portuguese)     vh -lan SP   (Spanish)");
  session.print("See " + std::string(names::kReadme) +
                " for details. Run this program again to undo.");
  printLeft(session, left);
  return session.finish(0);
}

int installPatch(Session& session, const Game& game, bool backupInTheWay) {
  std::vector<Bytes> builtFiles;
  if (auto failed = buildTargets(session, game, BuildFrom::Game, builtFiles)) return *failed;

  if (backupInTheWay) {
    return session.fail(nothingChanged("a " + std::string(names::kBackupDir) +
                                           " folder already exists here. Move or delete it and "
                                           "run again.",
                                       true));
  }

  if (auto stop = stopBeforeFirstChange(session, changesTo(game, targetsToReplace(game)))) {
    return *stop;
  }
  removeLeftoverBackup(session, game);

  const std::string backupDir = platform::joinPath(game.gameDir, names::kBackupDir);
  session.print("\nBacking up your original files to " + std::string(names::kBackupDir) + " ...");
  if (Status backedUp = writeBackup(session, game, backupDir); !backedUp) {
    return session.fail(backedUp.text());
  }
  if (auto failed = installTargets(session, game, builtFiles)) return *failed;
  return finishPatched(session);
}

}  // namespace vh
