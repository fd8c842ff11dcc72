// The rehearsal of a release: its finished patcher run on a copy of the
// original game, as a player would run it, before the release is trusted.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/result.h"

namespace vh::release {

/// How to run one finished patcher.
struct PatcherRun {
  std::string label;                 ///< "Linux" or "Windows", for messages
  std::vector<std::string> command;  ///< the patcher, or Wine and the patcher
  std::vector<std::pair<std::string, std::string>> env;
  /// The game folder as the patcher must be told it.
  std::function<Result<std::string>(const std::string&)> folderArgument;
};

/// What the rehearsal checks against.
struct RehearsalGame {
  std::string originalDir;           ///< the game as released
  std::string translatedDir;         ///< the game as the patch must leave it
  std::vector<std::string> targets;  ///< every row's target, "/"-separated
  std::string game;                  ///< a copy of originalDir that the rehearsal may change
  std::string scratch;               ///< a folder outside `game` for the transcripts
  /// What earlier releases added that this one neither targets nor adds,
  /// "/"-separated: an update must leave none of it.
  std::vector<std::string> earlierOnly = {};
};

/// Patches `game.game` with the patcher, checks that the run ends "Done.
/// The game is patched." and that every target equals the translated
/// game's file, runs it again and checks that it says the game is already
/// patched, answers R and checks that the folder equals the original game
/// byte for byte. Calls `say` with one line per step passed; the error
/// names what differed. The folder equals the original again on success.
Status rehearse(const PatcherRun& patcher, const RehearsalGame& game,
                const std::function<void(const std::string&)>& say);

/// Patches `game.game` with the earlier release's patcher `earlier` (from the
/// folder `earlierDir`, for messages) and checks that the run ends "Done.
/// The game is patched.", runs `patcher`, a patcher for the same system,
/// answering U and checks that it ends so too, that every target equals
/// the translated game's file and that nothing of game.earlierOnly is
/// there, then answers R and checks that the folder equals the original
/// game byte for byte. Calls `say` once as it starts; the error names what
/// differed. The folder equals the original again on success.
Status rehearseUpdate(const PatcherRun& earlier, const std::string& earlierDir,
                      const PatcherRun& patcher, const RehearsalGame& game,
                      const std::function<void(const std::string&)>& say);

/// The Linux patcher at `path`, run directly.
PatcherRun linuxPatcher(const std::string& path);

/// The Windows patcher at `path`, run directly (on Windows).
PatcherRun windowsPatcher(const std::string& path);

/// The Windows patcher at `path`, run by the Wine loader `wine`.
PatcherRun windowsPatcherUnderWine(const std::string& path, const std::string& wine);

/// The Wine loader that runs 64-bit programs: "wine64" on the PATH, else
/// where Debian installs it; empty when there is none.
std::string findWine();

}  // namespace vh::release
