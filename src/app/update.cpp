// Updating a game that carries another release of the patch, or this
// release left half way: every target is built from the originals in the
// backup folder, and installed as a patch run installs it.
#include <set>

#include "app/backup_removal.h"
#include "app/earlier_added.h"
#include "app/install_steps.h"
#include "app/may_change.h"
#include "app/run.h"
#include "payload/names.h"

namespace vh {

int updatePatch(Session& session, const Game& game) {
  std::vector<Bytes> built;
  if (auto failed = buildTargets(session, game, BuildFrom::Backup, built)) return *failed;
  for (std::size_t i = 0; i < game.rows.size(); ++i) {
    if (destinationOf(game, i).empty()) {
      return session.fail(
          nothingChanged("cannot update: " + game.rows[i].Target + " was not found.", true));
    }
  }
  // The targets, and the added files that another release left, are
  // written over; what an earlier release alone added goes.
  EarlierAdded earlier = game.seen.earlier;
  std::vector<FileToChange> replaced = targetsToReplace(game);
  replaced.insert(replaced.end(), earlier.toRemove.begin(), earlier.toRemove.end());
  for (std::size_t i = 0; i < game.seen.added.size(); ++i) {
    if (const Seen& added = game.seen.added[i]; added.found()) {
      replaced.push_back({std::string(payload::kAddedFiles[i].gamePath), added.path});
    }
  }
  if (auto stop = stopBeforeFirstChange(session, changesTo(game, std::move(replaced)))) {
    return *stop;
  }
  removeLeftoverBackup(session, game);
  // What this release has no use for goes next, so that its room is free
  // for the install; a cut after it leaves the earlier game without those
  // files, still recognised. The backup stays as it is: it holds the
  // originals already.
  std::set<std::string> unsynced;
  removeEarlierAdded(session.fs, earlier, unsynced);
  for (const std::string& folder : unsynced) (void)session.fs.syncDir(folder);
  if (auto failed = installTargets(session, game, built)) return *failed;
  return finishPatched(session, earlier.left);
}

}  // namespace vh
