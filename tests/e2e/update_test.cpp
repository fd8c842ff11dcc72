// A game that carries another release of the patch, or this one left half
// way: recognised by its complete backup, updated (U) or restored (R) in one
// run, and left alone when the backup does not verify.
#include "e2e_fixture.h"

namespace {

class Update : public E2E {
 protected:
  // The game as an earlier release left it: a target patched in place and a
  // derived target hold that release's translation, its language list
  // differs, and it did not add one derived target that this release adds.
  void layEarlierRelease() {
    layOriginal();
    ASSERT_EQ(patch().status, 0);
    vh::test::writeFileText(game / "DATA/FONTS.DAT", "the earlier release's fonts");
    vh::test::writeFileText(game / "SCRIPT/PtSCRIPT.DAT", "the earlier release's script");
    vh::test::writeFileText(game / "LANGUAGE.TXT", "EN PT");
    fs::remove(game / "SCRIPT/SpSCRIPT.DAT");
  }
};

TEST_F(Update, EarlierReleaseIsUpdated) {
  layEarlierRelease();
  EXPECT_RUN(patch("U\n"), header() + kUpdateOffer + kUpdated, 0);
  EXPECT_TREE(patchedTree());
  // The updated game is this release's patched game: it restores as one.
  EXPECT_RUN(patch("R\n"), header() + "\nThis game is already patched.\n" + kPrompt + kRestoreRun,
             0);
  EXPECT_TREE(originalTree());
}

TEST_F(Update, EarlierReleaseIsRestored) {
  layEarlierRelease();
  EXPECT_RUN(patch("R\n"), header() + kUpdateOffer + kRestoreRun, 0);
  EXPECT_TREE(originalTree());
}

// An install that stopped while writing a target (a folder where the save's
// temporary file must go), then updated or restored.
TEST_F(Update, PatchLeftHalfWayIsUpdatedOrRestored) {
  for (const char* answer : {"U\n", "R\n"}) {
    SCOPED_TRACE(answer);
    fs::remove_all(game);
    layOriginal();
    vh::test::writeFileText(game / "SAVE/NEWGAME.SAV.vhtmp/blocker", "x");
    expectCannotCreateTemporaryFile(patch(), "SAVE/NEWGAME.SAV");
    fs::remove_all(game / "SAVE/NEWGAME.SAV.vhtmp");
    const bool update = answer[0] == 'U';
    EXPECT_RUN(patch(answer), header() + kUpdateOffer + (update ? kUpdated : kRestoreRun), 0);
    EXPECT_TREE(update ? patchedTree() : originalTree());
  }
}

// Without a backup that holds every original the folder is reported as it
// is, with the first backup file that is missing or differs; whatever the
// answer, nothing changes.
TEST_F(Update, BackupThatDoesNotVerifyChangesNothing) {
  std::string notRecognised;
  for (const char* name : kInPlace)
    notRecognised += "  not recognised:  " + std::string(name) + "\n";
  struct Case {
    const char* name;
    const char* backupLine;
    void (*damage)(const fs::path& backup);
  };
  const Case cases[] = {
      {"a copy cut short", "  backup differs:  DATA/PANELS.DAT\n",
       [](const fs::path& backup) {
         vh::test::writeFileText(backup / "DATA/PANELS.DAT", "cut");
         vh::test::writeFileText(backup / "SAVE/NEWGAME.SAV", "cut too");
       }},
      {"a copy missing", "  not in backup:   DATA/MAPS.DAT\n",
       [](const fs::path& backup) { fs::remove(backup / "DATA/MAPS.DAT"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(game);
    layEarlierRelease();
    c.damage(game / "VH-Multilingual-Backup");
    const Tree before = vh::test::readTree(game);
    EXPECT_RUN(patch("U\n"),
               header() +
                   "\nThis copy of Varnholt is not the original v2.10 release this patch "
                   "supports.\n" +
                   notRecognised + c.backupLine + "\nNothing was changed.\n",
               1);
    EXPECT_TREE(before);
  }
}

// The answer is trimmed and read whatever its letter case; anything but U or
// R ends the run at once, without the closing pause, and changes nothing.
TEST_F(Update, AnswersToTheOffer) {
  struct Case {
    const char* answer;
    const std::string& after;  // what the run prints after the offer
    int status;
    bool patched;  // the game ends patched by this release, else as it was
  };
  const std::string nothing;
  const Case cases[] = {
      {"", nothing, 0, false},         {"\n", nothing, 0, false},
      {"x\n", nothing, 0, false},      {"UU\n", nothing, 0, false},
      {"update\n", nothing, 0, false}, {"U R\n", nothing, 0, false},
      {" u \n", kUpdated, 0, true},    {"\tU\r\n", kUpdated, 0, true},
      {" r\n", kRestoreRun, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    fs::remove_all(game);
    layEarlierRelease();
    const Tree before = vh::test::readTree(game);
    const bool restore = &c.after == &kRestoreRun;
    EXPECT_RUN(run("sample", {"game"}, c.answer, std::nullopt),
               header() + kUpdateOffer + c.after + (c.after.empty() ? "" : kPause), c.status);
    EXPECT_TREE(c.patched ? patchedTree() : restore ? originalTree() : before);
  }
}

}  // namespace
