#include "app/backup_removal.h"

#include "app/names.h"
#include "platform/path.h"

namespace vh {

void removeLeftoverBackup(Session& session, const Game& game) {
  if (game.seen.removedBackupDir.empty()) return;
  (void)session.fs.removeTree(game.seen.removedBackupDir);
  (void)session.fs.syncDir(game.gameDir);
}

void removeBackup(Session& session, const Game& game) {
  const std::string removed = platform::joinPath(game.gameDir, names::kRemovedBackupDir);
  if (!session.fs.rename(game.seen.backupDir, removed)) return;
  // Until the new name is on stable storage a power cut may bring back the
  // old one, so nothing inside may go before: the folder under its own name
  // is whole, or gone.
  if (!session.fs.syncDir(game.gameDir)) return;
  (void)session.fs.removeTree(removed);
  (void)session.fs.syncDir(game.gameDir);  // done means done, after a power cut too
}

std::string backupKeptLine(const FolderSeen& seen) {
  const std::string kept =
      "The backup folder " + platform::lastElement(seen.backupDir) + " was kept: ";
  if (!seen.backupListError.empty()) {
    return kept + "its files could not all be listed (" + seen.backupListError + ").";
  }
  if (seen.backupOthers.empty()) return "";
  std::string files;
  for (const std::string& file : seen.backupOthers) {
    files += (files.empty() ? "" : ", ") + file;
  }
  return kept + "it also holds files this release does not patch (" + files +
         "). Copy them back yourself if the game needs them.";
}

}  // namespace vh
