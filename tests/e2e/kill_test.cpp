// Kills the real patcher with SIGKILL at several points of a full-size
// install and restore: afterwards the folder is the original game, the
// patched game, or recognised as the original under a patch, and R gives back the
// original byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "process.h"
#include "tree.h"

namespace fs = std::filesystem;
using vh::test::Tree;

namespace {

const std::string kBackup = "VH-Multilingual-Backup/";

Tree withoutBackup(Tree tree) {
  std::erase_if(tree, [](const auto& item) { return item.first.rfind(kBackup, 0) == 0; });
  return tree;
}

class Kill : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new vh::test::TempDir;
    vh::test::ProcessSpec make;
    make.argv = {VH_KILL_DEMOGAME, (dir_->path() / "original").string(),
                 (dir_->path() / "translated").string()};
    ASSERT_EQ(vh::test::runProcess(make).status, 0);
    original_ = new Tree(vh::test::readTree(dir_->path() / "original"));
    vh::test::copyTree(dir_->path() / "original", dir_->path() / "patched");
    ASSERT_EQ(run(dir_->path() / "patched", "").status, 0);
    patched_ = new Tree(vh::test::readTree(dir_->path() / "patched"));
  }
  static void TearDownTestSuite() {
    delete original_;
    delete patched_;
    delete dir_;
  }

  static vh::test::ProcessResult run(const fs::path& game, const std::string& input,
                                     const std::string& killWhen = "", int delay = 0) {
    vh::test::ProcessSpec job;
    job.argv = {VH_KILL_PATCHER, game.string()};
    job.input = input;
    job.env["VHPATCH_NOPAUSE"] = std::string("1");
    job.killWhen = killWhen;
    job.killDelayMicros = delay;
    return vh::test::runProcess(job);
  }

  // Kills a run started on `start` at each delay after `marker` appears, then
  // checks that R brings back the original game.
  void killDuring(const Tree& start, const std::string& input, const std::string& marker) {
    int untouched = 0, recovered = 0;
    for (int delay : {0, 1000, 3000, 10000, 30000, 100000, 300000}) {
      SCOPED_TRACE(testing::Message() << "killed " << delay << " us after " << marker);
      vh::test::TempDir temp;
      const fs::path game = temp.path() / "game";
      vh::test::writeTree(game, start);
      run(game, input, marker, delay);
      Tree after = vh::test::readTree(game);
      if (withoutBackup(after) == *original_) {
        ++untouched;
        continue;
      }
      ++recovered;
      auto again = run(game, "R\n");
      EXPECT_TRUE(again.out.find("This game is already patched.") != std::string::npos ||
                  again.out.find("This game carries another release of this patch") !=
                      std::string::npos)
          << again.out;
      Tree restored = vh::test::readTree(game);
      EXPECT_TRUE(restored == *original_) << vh::test::describeDifference(*original_, restored);
    }
    // Which states the kills hit depends on timing; shown for the record.
    std::cout << "  " << untouched << " kills left the original game, " << recovered
              << " left a folder that R restored\n";
  }

  static vh::test::TempDir* dir_;
  static Tree* original_;
  static Tree* patched_;
};

vh::test::TempDir* Kill::dir_ = nullptr;
Tree* Kill::original_ = nullptr;
Tree* Kill::patched_ = nullptr;

TEST_F(Kill, DuringBackup) { killDuring(*original_, "", "Backing up"); }

TEST_F(Kill, DuringInstall) { killDuring(*original_, "", "Installing..."); }

TEST_F(Kill, DuringRestore) { killDuring(*patched_, "R\n", "Restoring original files..."); }

}  // namespace
