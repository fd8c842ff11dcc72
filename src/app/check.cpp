// Start-up and the game check: which of the three cases this folder is.
#include <algorithm>

#include "app/digest.h"
#include "app/names.h"
#include "app/run.h"
#include "gamefs/find_ci.h"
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
int offerRestore(Session& session, const std::string& gameDir, const std::vector<entry>& rows) {
  session.write(
      "Type R and press Enter to restore the original files, or just press Enter to quit: ");
  std::optional<std::string> answer = session.readLine();
  if (answer && text::equalFold(text::trimSpace(*answer), "R")) {
    return restore(session, gameDir, rows);
  }
  return 0;
}

int alreadyPatched(Session& session, const Game& game) {
  session.print("\nThis game is already patched.");
  if (!findCI(session.fs, game.gameDir, names::kBackupDir).found) {
    session.print("No backup folder was found, so there is nothing to restore.");
    return session.finish(0);
  }
  return offerRestore(session, game.gameDir, game.rows);
}

int partlyPatched(Session& session, const Game& game) {
  session.print("\nThis game is only partly patched: an earlier run stopped before it finished.");
  return offerRestore(session, game.gameDir, game.rows);
}

// Reads each distinct source once; a source that is not found is marked
// absent and listed as missing.
Status readOriginals(Session& session, Game& game, std::vector<std::string>& missing) {
  for (const entry& row : game.rows) {
    if (game.originals.count(row.Source) != 0) continue;
    FoundPath found = findCI(session.fs, game.gameDir, row.Source);
    if (!found.found) {
      missing.push_back(row.Source);
      game.originals.emplace(row.Source, std::nullopt);
      continue;
    }
    auto content = session.fs.readFile(found.path);
    if (!content) return Error{"cannot read " + row.Source + ": " + content.text()};
    auto digest = sha(*content);
    if (!digest) return Error{digest.text() + "\nNothing was changed."};
    game.sourceDigests.emplace(row.Source, std::move(*digest));
    game.originals.emplace(row.Source, std::move(*content));
    game.foundPaths.emplace(row.Source, std::move(found.path));
  }
  return {};
}

// A row counts as patched when its target is found, reads, and carries its
// patched digest (a digest that can't be computed matches nothing). An
// in-place target is the very file read as its source, so the digest already
// taken of it serves.
bool targetIsPatched(Session& session, const Game& game, const entry& row) {
  if (row.inPlace()) {
    auto digest = game.sourceDigests.find(row.Source);
    if (digest != game.sourceDigests.end()) return digest->second == row.DstSha;
  }
  FoundPath found = findCI(session.fs, game.gameDir, row.Target);
  if (!found.found) return false;
  auto content = session.fs.readFile(found.path);
  if (!content) return false;
  auto digest = sha(*content);
  return digest && *digest == row.DstSha;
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

  auto manifestText = session.store.read("data/manifest.json");
  auto rows = decodeManifest(manifestText ? *manifestText : ByteView());
  if (!rows) return session.fail("internal manifest damaged");
  game.rows = std::move(*rows);

  if (!findCI(session.fs, game.gameDir, names::kGameExe).found) {
    // The executable's own replacement may have stopped between its removal
    // and its rename.
    if (isPartlyPatched(session, game.gameDir, game.rows)) return partlyPatched(session, game);
    return session.fail(
        "VH.EXE was not found in this folder.\n"
        "Put this program inside your Varnholt folder (next to VH.EXE) and run it again.");
  }

  std::vector<std::string> missing;
  if (Status read = readOriginals(session, game, missing); !read) {
    return session.fail(read.text());
  }

  const bool patched = std::all_of(game.rows.begin(), game.rows.end(), [&](const entry& row) {
    return targetIsPatched(session, game, row);
  });
  if (patched) return alreadyPatched(session, game);

  std::vector<std::string> unrecognised;
  for (const entry& row : game.rows) {
    auto digest = game.sourceDigests.find(row.Source);
    if (digest == game.sourceDigests.end() || digest->second == row.SrcSha) continue;
    if (std::find(unrecognised.begin(), unrecognised.end(), row.Source) == unrecognised.end()) {
      unrecognised.push_back(row.Source);
    }
  }

  if (isPartlyPatched(session, game.gameDir, game.rows)) return partlyPatched(session, game);

  if (!missing.empty() || !unrecognised.empty()) {
    session.print("\nThis copy of Varnholt is not the original v2.10 release this patch supports.");
    for (const std::string& source : missing) session.print("  missing:         " + source);
    for (const std::string& source : unrecognised) session.print("  not recognised:  " + source);
    session.print("\nNothing was changed.");
    return session.finish(1);
  }
  return installPatch(session, game);
}

}  // namespace vh
