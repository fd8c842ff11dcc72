// The whole output of runs whose file operations fail where a real disk
// rarely fails on demand: creating the backup, writing it, putting an
// original back, running out of room.
#include "sample_game_test.h"
#include "sample_transcript.h"

namespace vh {
namespace {

const std::string& kHeader = test::kRunHeader;
const std::string kBuilt =
    test::kSampleBuilt + "\nBacking up your original files to VH-Multilingual-Backup ...\n";

class FailureTranscript : public test::SampleGameTest {};

TEST_F(FailureTranscript, BackupFolderCannotBeCreated) {
  failOn("mkdir", path("VH-Multilingual-Backup"));
  const test::Tree before = test::readTree(temp.path());
  EXPECT_EQ(run(""), std::make_pair(1, kHeader + game + "\n" + kBuilt +
                                           "\nERROR: cannot create backup folder: mkdir " +
                                           path("VH-Multilingual-Backup") +
                                           ": injected failure\nNothing was changed.\n"));
  EXPECT_TRUE(test::readTree(temp.path()) == before);
}

TEST_F(FailureTranscript, BackupFileCannotBeWritten) {
  failOn("write", path("VH-Multilingual-Backup/DATA/PANELS.DAT"));
  EXPECT_EQ(run(""), std::make_pair(1, kHeader + game + "\n" + kBuilt +
                                           "\nERROR: cannot write backup: write " +
                                           path("VH-Multilingual-Backup/DATA/PANELS.DAT") +
                                           ": injected failure\nNothing was changed.\n"));
  // Only a partial backup was added; a later run stops at the backup guard.
  test::Tree after = test::readTree(temp.path());
  std::erase_if(
      after, [](const auto& item) { return item.first.rfind("VH-Multilingual-Backup/", 0) == 0; });
  EXPECT_TRUE(after == test::readTree(test::sampleDir() / "original"));
}

TEST_F(FailureTranscript, OriginalCannotBePutBack) {
  ASSERT_EQ(run("").first, 0);
  failOn("rename", path("DATA/FONTS.DAT.vhtmp"));
  EXPECT_EQ(run("R\n"), std::make_pair(1, kHeader + game + "\n" +
                                              "\nThis game is already patched.\n"
                                              "Type R and press Enter to restore the original "
                                              "files, or just press Enter to quit: "
                                              "\nRestoring original files...\n"
                                              "\nERROR: cannot restore DATA/FONTS.DAT: rename " +
                                              path("DATA/FONTS.DAT.vhtmp") + " " +
                                              path("DATA/FONTS.DAT") + ": injected failure\n"));
  // The backup stays, and the next run offers to finish the restore.
  faulty.failIf = nullptr;
  auto again = run("R\n");
  EXPECT_EQ(again.first, 0);
  EXPECT_NE(again.second.find("This game carries another release of this patch"),
            std::string::npos);
  EXPECT_TRUE(test::readTree(temp.path()) == test::readTree(test::sampleDir() / "original"));
}

// The disk fills up while the first target is written, after a complete
// backup; the restore then needs no room, since that target is still the
// original.
TEST_F(FailureTranscript, DiskFullWhileInstallingThenRestore) {
  std::int64_t backup = 0;
  for (const char* name :
       {"VH.EXE", "DATA/FONTS.DAT", "DATA/PANELS.DAT", "DATA/SHAPES.DAT", "DATA/TABLES.DAT",
        "DATA/SOUNDS.DAT", "DATA/MAPS.DAT", "SCRIPT/SCRIPT.IDX", "SAVE/NEWGAME.SAV"}) {
    backup += static_cast<std::int64_t>(test::readFileText(path(name)).size());
  }
  faulty.limitRoom(backup + 700);
  EXPECT_EQ(run(""),
            std::make_pair(1, kHeader + game + "\n" + kBuilt + "Installing...\n" +
                                  "\nERROR: cannot write VH.EXE: write " + path("VH.EXE.vhtmp") +
                                  ": No space left on device\nRun this program again "
                                  "and choose R to restore, or copy the files back "
                                  "from VH-Multilingual-Backup.\n"));
  EXPECT_EQ(run("R\n"), std::make_pair(0, kHeader + game + "\n" +
                                              "\nThis game carries another release of this "
                                              "patch, or a patch left half way.\n"
                                              "Type U and press Enter to update the patch to "
                                              "this release, R to restore the original files, "
                                              "or just press Enter to quit: "
                                              "\nRestoring original files...\n"
                                              "Done. Your original game is back.\n"));
  EXPECT_TRUE(test::readTree(temp.path()) == test::readTree(test::sampleDir() / "original"));
}

// A file that another program holds (the running game, most often) stops a
// patch before the backup folder is made, and a restore after its backup is
// verified and before anything is freed or written: the run names the file,
// and the folder is as it was.
TEST_F(FailureTranscript, FileInUseStopsTheRunBeforeAnyChange) {
  struct Case {
    bool restore;
    const char* held;
  };
  const Case cases[] = {
      {false, "VH.EXE"},
      {false, "DATA/MAPS.DAT"},
      {true, "VH.EXE"},
      {true, "SCRIPT/PtSCRIPT.DAT"},
      {true, "VH-Multilingual-README.txt"},
      {true, "VH-Multilingual-Backup/SAVE/NEWGAME.SAV"},
  };
  const std::string building = kBuilt.substr(0, kBuilt.find("\nBacking up"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.restore ? "restore, " : "patch, ") + c.held);
    const test::Tree before = freshGame(c.restore);
    failOn("inUse", path(c.held));
    const std::string start =
        c.restore ? "\nThis game is already patched.\n"
                    "Type R and press Enter to restore the original files, or just press Enter "
                    "to quit: \nRestoring original files...\n"
                  : building;
    EXPECT_EQ(run("R\n"),
              std::make_pair(1, kHeader + game + "\n" + start + "\nERROR: " + c.held +
                                    " is in use by another program (is the game running?). Close "
                                    "it and run this program again.\nNothing was changed.\n"));
    EXPECT_TRUE(test::readTree(temp.path()) == before);
  }
}

}  // namespace
}  // namespace vh
