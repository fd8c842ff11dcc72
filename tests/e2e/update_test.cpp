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

// A release that carries the record of what earlier releases added
// (tests/e2e/manifests/earlier-files.json): an update and a restore take away
// each file whose content an earlier release wrote, and only inside the game
// folder, outside the backup, never through a link; what the player made or
// changed stays and is named.
class UpdateAfterEarlier : public Update {
 protected:
  ProcessResult patchAfterEarlier(const std::string& input) {
    return run("after-earlier", {"game"}, input);
  }

  // The earlier release's files: its own content where it is to go, the
  // player's content at a recorded place, a document it added that the
  // record does not know, and recorded content outside the game folder,
  // in the backup and behind a link to a folder outside.
  void layEarlierFiles() {
    vh::test::writeFileText(game / "SCRIPT/OldSCRIPT.DAT", "the earlier release's old script");
    vh::test::writeFileText(game / "DATA/EXTRA.DAT", "the player's own data");
    vh::test::writeFileText(game / "VH-Multilingual-Docs/CHANGES.txt",
                            "the earlier release's changes");
    vh::test::writeFileText(game / "VH-Multilingual-Docs/NOTES.txt", "the player's notes");
    vh::test::writeFileText(temp.path() / "outside.dat", "the earlier release's old script");
    vh::test::writeFileText(temp.path() / "elsewhere/OLD.DAT", "the earlier release's old script");
    if (!underWine()) fs::create_directory_symlink(temp.path() / "elsewhere", game / "LINKED");
  }

  // What stays of them after a restore (`restored`) or an update.
  Tree withWhatStays(Tree tree, bool restored) {
    tree["DATA/EXTRA.DAT"] = "the player's own data";
    if (!restored) tree["VH-Multilingual-Docs/NOTES.txt"] = "the player's notes";
    if (!underWine()) tree["LINKED@"] = (temp.path() / "elsewhere").generic_string();
    return tree;
  }

  void expectOutsideUntouched() {
    EXPECT_EQ(vh::test::readFileText(temp.path() / "outside.dat"),
              "the earlier release's old script");
    EXPECT_EQ(vh::test::readFileText(temp.path() / "elsewhere/OLD.DAT"),
              "the earlier release's old script");
  }
};

TEST_F(UpdateAfterEarlier, UpdateRemovesOnlyWhatAnEarlierReleaseWrote) {
  layEarlierRelease();
  layEarlierFiles();
  EXPECT_RUN(patchAfterEarlier("U\n"),
             header() + kUpdateOffer + kUpdated +
                 "\nLeft as they are (an earlier release of this patch may have added them):\n"
                 "  DATA/EXTRA.DAT\n"
                 "  VH-Multilingual-Docs/NOTES.txt\n",
             0);
  EXPECT_TREE(withWhatStays(patchedTree(), false));
  expectOutsideUntouched();
}

TEST_F(UpdateAfterEarlier, RestoreRemovesOnlyWhatAnEarlierReleaseWrote) {
  layEarlierRelease();
  layEarlierFiles();
  EXPECT_RUN(patchAfterEarlier("R\n"),
             header() + kUpdateOffer + kRestoreRun +
                 "\nLeft as they are (an earlier release of this patch may have added them):\n"
                 "  DATA/EXTRA.DAT\n",
             0);
  EXPECT_TREE(withWhatStays(originalTree(), true));
  expectOutsideUntouched();
}

// A game patched by the release before this one (a derived row more, one
// fewer, other documents) is updated to this release, or restored; an
// updated game then restores as this release's own.
TEST_F(UpdateAfterEarlier, GamePatchedByTheReleaseBeforeIsUpdatedOrRestored) {
  for (const char* answer : {"U\n", "R\n"}) {
    SCOPED_TRACE(answer);
    fs::remove_all(game);
    layOriginal();
    ASSERT_EQ(run("earlier-release", {"game"}).status, 0);
    ASSERT_TRUE(fs::exists(game / "SCRIPT/FrSCRIPT.DAT"));
    const bool update = answer[0] == 'U';
    EXPECT_RUN(patchAfterEarlier(answer),
               header() + kUpdateOffer + (update ? kUpdated : kRestoreRun), 0);
    EXPECT_TREE(update ? patchedTree() : originalTree());
    if (!update) continue;
    EXPECT_RUN(patchAfterEarlier("R\n"),
               header() + "\nThis game is already patched.\n" + kPrompt + kRestoreRun, 0);
    EXPECT_TREE(originalTree());
  }
}

// A release made without the record knows only what it adds itself: the
// earlier release's own derived target stays.
TEST_F(UpdateAfterEarlier, ReleaseWithoutTheRecordLeavesWhatTheReleaseBeforeAdded) {
  layOriginal();
  ASSERT_EQ(run("earlier-release", {"game"}).status, 0);
  Tree expected = patchedTree();
  expected["SCRIPT/FrSCRIPT.DAT"] = vh::test::readFileText(game / "SCRIPT/FrSCRIPT.DAT");
  EXPECT_RUN(patch("U\n"), header() + kUpdateOffer + kUpdated, 0);
  EXPECT_TREE(expected);
}

// With nothing of an earlier release's left, the record changes nothing of
// the update's or the restore's transcript.
TEST_F(UpdateAfterEarlier, NothingLeftNothingNamed) {
  for (const char* answer : {"U\n", "R\n"}) {
    SCOPED_TRACE(answer);
    fs::remove_all(game);
    layEarlierRelease();
    vh::test::writeFileText(game / "SCRIPT/OldSCRIPT.DAT", "an even earlier release's old script");
    const bool update = answer[0] == 'U';
    EXPECT_RUN(patchAfterEarlier(answer),
               header() + kUpdateOffer + (update ? kUpdated : kRestoreRun), 0);
    EXPECT_TREE(update ? patchedTree() : originalTree());
  }
}

}  // namespace
