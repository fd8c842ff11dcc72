// The whole output of runs whose file operations fail where a real disk
// rarely fails on demand: creating the backup, writing it, putting an
// original back, running out of room.
#include <gtest/gtest.h>

#include "app/run.h"
#include "faulty_file_system.h"
#include "platform/path.h"
#include "sample_payload.h"
#include "string_console.h"
#include "tree.h"

namespace vh {
namespace {

const std::string kHeader =
    "Varnholt Multilingual Patch\n"
    "===========================\n"
    "English, Portuguese and Spanish. For the original v2.10 release.\n"
    "\n"
    "Game folder: ";
const std::string kBuilt =
    "\nBuilding patched files (your game is not changed yet)...\n"
    "  ok: VH.EXE\n  ok: DATA/FONTS.DAT\n  ok: DATA/PANELS.DAT\n  ok: DATA/SHAPES.DAT\n"
    "  ok: DATA/TABLES.DAT\n  ok: DATA/SOUNDS.DAT\n  ok: DATA/MAPS.DAT\n  ok: SCRIPT/SCRIPT.IDX\n"
    "  ok: SCRIPT/EnSCRIPT.DAT\n  ok: SCRIPT/PtSCRIPT.DAT\n  ok: SCRIPT/SpSCRIPT.DAT\n"
    "  ok: SAVE/NEWGAME.SAV\n"
    "\nBacking up your original files to VH-Multilingual-Backup ...\n";

class FailureTranscript : public ::testing::Test {
 protected:
  test::SamplePayload payload;
  test::TempDir temp;
  test::FaultyFileSystem faulty{platform::realFileSystem()};
  std::string game = temp.str();

  void SetUp() override { test::copyTree(test::sampleDir() / "original", temp.path()); }

  std::string path(const std::string& relative) {
    return platform::joinPath(game, platform::fromSlash(relative));
  }

  // Fails every operation of one kind on one path.
  void failOn(const std::string& op, const std::string& target) {
    faulty.failIf = [=](const std::string& o, const std::string& p) {
      return o == op && p == target;
    };
  }

  std::pair<int, std::string> run(const std::string& input) {
    test::StringConsole console(input);
    Session session(faulty, console, payload.store(), /*noPause=*/true);
    int status =
        runPatcher(session, {"patcher", game}, [] { return Result<std::string>(Error{"unused"}); });
    return {status, console.output};
  }
};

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
  EXPECT_NE(again.second.find("This game is only partly patched"), std::string::npos);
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
                                              "\nThis game is only partly patched: an earlier "
                                              "run stopped before it finished.\n"
                                              "Type R and press Enter to restore the original "
                                              "files, or just press Enter to quit: "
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
    faulty.failIf = nullptr;
    std::filesystem::remove_all(temp.path());
    test::copyTree(test::sampleDir() / "original", temp.path());
    if (c.restore) {
      ASSERT_EQ(run("").first, 0);
    }
    const test::Tree before = test::readTree(temp.path());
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
