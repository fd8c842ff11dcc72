// Updating a game that carries another release of the patch, or this
// release left half way: every target is built from the originals in the
// backup folder, and installed as a patch run installs it.
#include "app/install_steps.h"
#include "app/may_change.h"
#include "app/run.h"

namespace vh {

int updatePatch(Session& session, const Game& game) {
  std::vector<Bytes> built;
  if (auto failed = buildTargets(session, game, BuildFrom::Backup, built)) return *failed;
  for (std::size_t i = 0; i < game.rows.size(); ++i) {
    if (destinationOf(game, i).empty()) {
      return session.fail(
          nothingChanged("the folder of " + game.rows[i].Target + " was not found.", true));
    }
  }
  if (auto stop = stopBeforeFirstChange(session, changesTo(game.gameDir, targetsToReplace(game)))) {
    return *stop;
  }
  // The backup stays as it is: it holds the originals already.
  if (auto failed = installTargets(session, game, built)) return *failed;
  return finishPatched(session);
}

}  // namespace vh
