// Start-up and the game check: the folder is looked at once, its state
// decided by classify, and the run goes where that state leads.
#include "app/folder_state.h"
#include "app/names.h"
#include "app/observe.h"
#include "app/run.h"
#include "payload/earlier_files.h"
#include "platform/path.h"
#include "text/text.h"

namespace vh {
namespace {

constexpr std::string_view kBanner =
    "Varnholt Multilingual Patch\n"
    "===========================\n"
    "English, Portuguese and Spanish. For the original v2.10 release.\n"
    "\n";

// Asks whether to restore; anything but R ends the run at once, unpaused.
int offerRestore(Session& session, const Game& game) {
  session.write(
      "Type R and press Enter to restore the original files, or just press Enter to quit: ");
  std::optional<std::string> answer = session.readLine();
  // Case and surrounding blanks do not matter, so " r " restores too. End of input gives no answer
  // and counts as quitting.
  if (answer && text::equalFold(text::trimSpace(*answer), "R")) return restore(session, game);
  return 0;
}

// Asks whether to update the patch or restore; anything else ends the run at
// once, unpaused.
int offerUpdate(Session& session, Game& game) {
  session.print("\nThis game carries another release of this patch, or a patch left half way.");
  session.write(
      "Type U and press Enter to update the patch to this release, R to restore the original "
      "files, or just press Enter to quit: ");
  std::optional<std::string> answer = session.readLine();
  if (!answer) return 0;
  const std::string_view chosen = text::trimSpace(*answer);
  if (text::equalFold(chosen, "U")) {
    // The update builds from the backup's copies: the game's own files at
    // those places (another release's targets) are not needed again.
    for (const auto& [source, copy] : game.backups) game.originals.erase(source);
    return updatePatch(session, game);
  }
  if (text::equalFold(chosen, "R")) return restore(session, game);
  return 0;
}

// The line naming the first original that the backup folder does not hold.
std::string backupFaultLine(const BackupFault& fault) {
  // A copy whose digest could not be computed is also shown as differing, since only missing is
  // looked at. Both labels are 19 characters wide, to line up with the lists printed above them.
  return (fault.missing ? "  not in backup:   " : "  backup differs:  ") + fault.source;
}

}  // namespace

int runPatcher(Session& session, const std::vector<std::string>& args,
               const std::function<Result<std::string>()>& exePath) {
  session.write(kBanner);

  Game game;
  if (args.size() >= 2) {
    game.gameDir = args[1];
  } else {
    auto self = exePath();
    if (!self) return session.fail("cannot find my own location: " + self.text());
    game.gameDir = platform::dirPart(*self);
  }
  session.print("Game folder: " + game.gameDir);

  auto manifestText = session.store.read(payload::storeName(payload::kManifestName));
  auto rows = decodeManifest(manifestText ? *manifestText : ByteView());
  if (!rows) return session.fail("internal manifest damaged");
  game.rows = std::move(*rows);
  const std::string earlierName = payload::storeName(payload::kEarlierFilesName);
  if (session.store.has(earlierName)) {
    auto recordText = session.store.read(earlierName);
    auto earlier = payload::decodeEarlierFiles(recordText ? *recordText : ByteView());
    if (!earlier) return session.fail("internal record of earlier releases damaged");
    game.earlier = std::move(*earlier);
  }

  if (Status looked = observeGame(session.fs, game); !looked) return session.fail(looked.text());

  const Classification found = classify(game.rows, game.seen);
  switch (found.state) {
    case FolderState::NotAGame:
      return session.fail(
          "VH.EXE was not found in this folder.\n"
          "Put this program inside your Varnholt folder (next to VH.EXE) and run it again.");
    case FolderState::UnderAPatch:
      return offerUpdate(session, game);
    case FolderState::Patched:
      session.print("\n" + std::string(payload::kAlreadyPatchedLine));
      return offerRestore(session, game);
    case FolderState::PatchedWithoutBackup:
      session.print("\n" + std::string(payload::kAlreadyPatchedLine));
      session.print("No backup folder was found, so there is nothing to restore.");
      return session.finish(0);
    case FolderState::Unsupported:
      session.print(
          "\nThis copy of Varnholt is not the original v2.10 release this patch supports.");
      for (const std::string& source : found.missing) session.print("  missing:         " + source);
      for (const std::string& source : found.unrecognised) {
        session.print("  not recognised:  " + source);
      }
      if (found.backupFault) session.print(backupFaultLine(*found.backupFault));
      session.print(nothingChanged(""));
      return session.finish(1);
    case FolderState::Original:
      return installPatch(session, game, /*backupInTheWay=*/false);
    case FolderState::OriginalBesideBackup:
      return installPatch(session, game, /*backupInTheWay=*/true);
  }
  return session.fail("internal error: unknown folder state");
}

}  // namespace vh
