// The backup folder's removal: what a restore stopped removing, under the
// name it renames the backup to first, is removed by the next run before
// anything else; a backup that holds more than this release's copies is
// kept, and the player told.
#include "e2e_fixture.h"

namespace {

const std::string kAlreadyPatched = "\nThis game is already patched.\n";

class BackupRemoval : public E2E {
 protected:
  // The backup folder as a complete patch run leaves it.
  static Tree backupTree() {
    Tree backup = patchedTree();
    std::erase_if(backup, [](const auto& item) {
      return item.first.rfind("VH-Multilingual-Backup/", 0) != 0;
    });
    return backup;
  }
};

// A leftover of a removal, in another letter case, holding part of a backup:
// the patch run, the restore and the update remove it first, then do what
// they do beside no such folder.
TEST_F(BackupRemoval, LeftoverOfARemovalGoesFirst) {
  struct Case {
    const char* name;
    bool patchFirst;     // the game is patched before the leftover is laid
    const char* damage;  // a target patched in place that then holds another release's
    const char* input;
    std::string output;  // after the header
    Tree after;
  };
  const Case cases[] = {
      {"beside the original game", false, "", "", kBuilding + kPatched, patchedTree()},
      {"beside the patched game", true, "", "R\n", kAlreadyPatched + kPrompt + kRestoreRun,
       originalTree()},
      {"beside another release, updated", true, "DATA/FONTS.DAT", "U\n", kUpdateOffer + kUpdated,
       patchedTree()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(game);
    layOriginal();
    if (c.patchFirst) {
      ASSERT_EQ(patch().status, 0);
    }
    if (*c.damage != 0) vh::test::writeFileText(game / c.damage, "another release's file");
    const Tree original = originalTree();
    vh::test::writeTree(game / "vh-multilingual-backup-REMOVED",
                        {{"VH.EXE", original.at("VH.EXE")},
                         {"DATA/", ""},
                         {"DATA/FONTS.DAT", original.at("DATA/FONTS.DAT")},
                         {"SAVE/", ""}});
    EXPECT_RUN(patch(c.input), header() + c.output, 0);
    EXPECT_TREE(c.after);
  }
}

// A backup that also holds files this release does not patch: the restore
// puts back this release's originals and keeps the whole backup folder,
// naming those files.
TEST_F(BackupRemoval, BackupHoldingOtherFilesIsKept) {
  layOriginal();
  ASSERT_EQ(patch().status, 0);
  const Tree others = {{"VH-Multilingual-Backup/DATA/OTHER.DAT", "an earlier release's original"},
                       {"VH-Multilingual-Backup/MOVIES/", ""},
                       {"VH-Multilingual-Backup/MOVIES/INTRO.AVI", "another original"}};
  vh::test::writeTree(game, others);
  EXPECT_RUN(patch("R\n"),
             header() + kAlreadyPatched + kPrompt +
                 "\nRestoring original files...\n"
                 "The backup folder VH-Multilingual-Backup was kept: it also holds files this "
                 "release does not patch (DATA/OTHER.DAT, MOVIES/INTRO.AVI). Copy them back "
                 "yourself if the game needs them.\n"
                 "Done. Your original game is back.\n",
             0);
  Tree expected = originalTree();
  expected.merge(backupTree());
  expected.insert(others.begin(), others.end());
  EXPECT_TREE(expected);
}

}  // namespace
