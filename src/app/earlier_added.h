// What earlier releases of the patch added to the game folder and this
// release does not add: taken away by an update and a restore when its
// content is what one of them wrote, and named when it is left.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "app/files_in_use.h"
#include "app/game.h"
#include "app/session.h"

namespace vh {

/// Looks for every file of the game's record that this release neither
/// builds nor adds, and no original either, as an update sees them (the
/// documents folder stays, so what this release does not add there is left
/// and named). A place counts only inside the game folder, outside the
/// backup, as a plain file reached through plain folders: a link is never
/// followed.
EarlierAdded findEarlierAdded(platform::FileSystem& fs, const Game& game);

/// What an update found (`forUpdate`) as the restore takes it: the documents
/// folder goes whole, so nothing in it is removed or named on its own.
EarlierAdded restoreView(const EarlierAdded& forUpdate);

/// Removes `found.toRemove`, noting each folder a file left in `unsynced`;
/// a file that stays is added to `found.left`.
void removeEarlierAdded(platform::FileSystem& fs, EarlierAdded& found,
                        std::set<std::string>& unsynced);

/// Names the files left as they are after the closing lines; nothing when
/// there are none.
void printLeft(Session& session, const std::vector<std::string>& left);

}  // namespace vh
