/*
 * Works out which folders and files a run will touch, and tests them all before the first of them
 * is changed. The changesTo functions build the list, and stopBeforeFirstChange takes it through
 * the in-use test and then the rights test. A caller goes on only when it gets nothing back; a
 * value is the exit status to return at once. It has to run before any write, because its refusals
 * tell the player that nothing was changed.
 */
#include "app/may_change.h"

#include <algorithm>

#include "platform/path.h"

namespace vh {
namespace {

// The first thing the run may not change, and why.
struct Refused {
  std::string path;
  // Tells whether path is itself the folder to name in the message, or a file whose parent folder
  // is named instead.
  bool folder = false;
  platform::Refusal kind = platform::Refusal::None;
};

std::optional<Refused> firstRefused(platform::FileSystem& fs, const RunChanges& changes) {
  for (const std::string& folder : changes.folders) {
    if (platform::Refusal kind = fs.mayWriteIn(folder); kind != platform::Refusal::None) {
      return Refused{folder, true, kind};
    }
  }
  for (const FileToChange& file : changes.files) {
    if (platform::Refusal kind = fs.mayRemove(file.path); kind != platform::Refusal::None) {
      return Refused{file.path, false, kind};
    }
  }
  return std::nullopt;
}

// Where no one can be asked for more rights (POSIX): the folder whose
// entries were refused, and what the player can do.
int refuseWithoutAsking(Session& session, const Refused& refused) {
  const std::string folder = refused.folder ? refused.path : platform::dirPart(refused.path);
  if (refused.kind == platform::Refusal::ReadOnly) {
    return session.fail(
        nothingChanged("the files in " + folder +
                       " can't be changed: they are on a read-only disk.\n"
                       "Copy the game to a folder of your own and run this program there."));
  }
  return session.fail(nothingChanged("this user may not change the files in " + folder +
                                     ".\nRun this program as the user who owns the game folder."));
}

}  // namespace

RunChanges changesTo(const std::string& gameDir, std::vector<FileToChange> files) {
  // The files are moved in here, so the loop below must read changes.files and not the emptied
  // parameter.
  RunChanges changes{gameDir, {gameDir}, std::move(files)};
  for (const FileToChange& file : changes.files) {
    std::string folder = platform::dirPart(file.path);
    // Keeps each folder once, by exact text: two files in the game folder and one in its docs
    // folder give two entries, the game folder first.
    if (std::find(changes.folders.begin(), changes.folders.end(), folder) ==
        changes.folders.end()) {
      changes.folders.push_back(std::move(folder));
    }
  }
  return changes;
}

RunChanges changesTo(const Game& game, std::vector<FileToChange> files) {
  RunChanges changes = changesTo(game.gameDir, std::move(files));
  if (!game.seen.removedBackupDir.empty()) changes.folders.push_back(game.seen.removedBackupDir);
  return changes;
}

std::optional<int> stopBeforeFirstChange(Session& session, const RunChanges& changes) {
  // Comes before the rights test, so the player is not asked for permission while a held file
  // would stop the run anyway.
  if (Status free = checkNoneInUse(session.fs, changes.files); !free) {
    return session.fail(free.text());
  }
  const std::optional<Refused> refused = firstRefused(session.fs, changes);
  if (!refused) return std::nullopt;
  platform::Elevation& elevation = session.elevation;
  if (!elevation.canAsk()) return refuseWithoutAsking(session, *refused);

  // Administrator rights can help only where the user's rights were lacking,
  // and are asked for once: the elevated run never asks again.
  if (refused->kind == platform::Refusal::Rights && !elevation.elevated() &&
      !elevation.askedBefore()) {
    session.print(
        "\nThe game folder is protected. Windows will ask for your permission, then this "
        "program goes on in a new window.");
    // The elevated process may start in another working directory, where a relative path would
    // lead elsewhere.
    auto absolute = platform::absolutePath(changes.gameDir);
    auto ran = elevation.runElevated(absolute ? *absolute : changes.gameDir);
    // The result has two layers: an error means the asking failed, an empty value that the player
    // declined, and a number is the elevated run's exit status.
    if (!ran) {
      return session.fail(nothingChanged("could not ask Windows for permission: " + ran.text()));
    }
    if (!*ran) {
      return session.fail(
          nothingChanged("you did not allow this program to change the game folder."));
    }
    return session.finish(**ran);
  }
  // Reached when the refusal was not one of rights, or when this process is already elevated or
  // has asked before.
  return session.fail(nothingChanged(
      refused->path +
      " is protected.\n"
      "Windows did not let even an administrator change it: copy the game to a folder of your own "
      "and run this program there, or allow this program in your ransomware protection."));
}

}  // namespace vh
