// Updating a game that carries another release of the patch, or this
// release left half way: every target is built from the originals in the
// backup folder, and installed as a patch run installs it.
#include "app/backup_removal.h"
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
  // written over.
  std::vector<FileToChange> replaced = targetsToReplace(game);
  for (std::size_t i = 0; i < game.seen.added.size(); ++i) {
    if (const Seen& added = game.seen.added[i]; added.found()) {
      replaced.push_back({std::string(payload::kAddedFiles[i].gamePath), added.path});
    }
  }
  if (auto stop = stopBeforeFirstChange(session, changesTo(game, std::move(replaced)))) {
    return *stop;
  }
  removeLeftoverBackup(session, game);
  // The backup stays as it is: it holds the originals already.
  if (auto failed = installTargets(session, game, built)) return *failed;
  return finishPatched(session);
}

}  // namespace vh
