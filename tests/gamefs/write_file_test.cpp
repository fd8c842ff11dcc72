/*
 * Checks that a file is replaced by writing the new content to a temporary file beside it and
 * renaming that over the target. Each test prepares the target or the temporary name, writes
 * through a file system that can be told to fail, and then looks at the real disk. Whatever step
 * fails, the old file must survive.
 */
#include "gamefs/write_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "faulty_file_system.h"
#include "platform/path.h"
#include "tree.h"

namespace fs = std::filesystem;

namespace vh {
namespace {

class WriteFile : public ::testing::Test {
 protected:
  test::TempDir temp;
  test::FaultyFileSystem faulty{platform::realFileSystem()};
  std::string path = platform::joinPath(temp.str(), "VH.EXE");
  // Must be the very name that writeFile uses, or the checks that no temporary file remains would
  // pass without testing anything.
  std::string tempPath = path + ".vhtmp";

  Status write(const std::string& content) { return writeFile(faulty, path, asBytes(content)); }
};

TEST_F(WriteFile, ReplacesAReadOnlyOriginalWithAWritableFile) {
  test::writeFileText(path, "old");
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ASSERT_TRUE(write("new"));
  EXPECT_EQ(test::readFileText(path), "new");
  EXPECT_FALSE(fs::exists(tempPath));
  EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(WriteFile, CreatesAMissingFileAndReusesALeftoverTemporaryFile) {
  // Longer than the new content on purpose: written over without truncation, it would read
  // "newonger leftover from an earlier run".
  test::writeFileText(tempPath, "a longer leftover from an earlier run");
  ASSERT_TRUE(write("new"));
  EXPECT_EQ(test::readFileText(path), "new");
  EXPECT_FALSE(fs::exists(tempPath));
}

TEST_F(WriteFile, TemporaryFileThatCannotBeCreatedLeavesTheOriginal) {
  test::writeFileText(path, "old");
  test::writeFileText(tempPath + "/blocker", "a folder with entries cannot be replaced");
  Status result = write("new");
  ASSERT_FALSE(result);
  // Only the beginning is compared, since the reason after it comes from the system and varies.
  EXPECT_EQ(result.text().rfind("open " + tempPath + ": ", 0), 0u) << result.text();
  EXPECT_EQ(test::readFileText(path), "old");
}

// The old file is never removed on its own: a rename that fails leaves it in
// place, with the whole new content beside it.
TEST_F(WriteFile, FailedRenameKeepsTheOldFileAndTheWholeContentInTheTemporaryFile) {
  test::writeFileText(path, "old");
  bool removedTheOldFile = false;
  // The hook sees each operation with its path before it is done, and returning true makes it
  // fail. Removals are only noted; every rename fails, so a second attempt would not help either.
  faulty.failIf = [&](const std::string& op, const std::string& p) {
    removedTheOldFile = removedTheOldFile || (op == "remove" && p == path);
    return op == "rename";
  };
  Status result = write("new content");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.text(), "rename " + tempPath + " " + path + ": injected failure");
  EXPECT_FALSE(removedTheOldFile);
  EXPECT_EQ(test::readFileText(path), "old");
  EXPECT_EQ(test::readFileText(tempPath), "new content");
}

TEST_F(WriteFile, LeftoverTemporaryLinkIsNeverFollowed) {
  test::TempDir outside;
  const fs::path victim = outside.path() / "victim";
  test::writeFileText(victim, "outside the game");
  std::error_code error;
  // Opening the temporary name for writing without removing the link first would overwrite the
  // victim.
  fs::create_symlink(victim, tempPath, error);
  if (error) GTEST_SKIP() << "symbolic links unavailable: " << error.message();
  ASSERT_TRUE(write("new"));
  EXPECT_EQ(test::readFileText(path), "new");
  EXPECT_EQ(test::readFileText(victim), "outside the game");
}

}  // namespace
}  // namespace vh
