// Game folders as they are found: links are listed as links, never entered,
// copied or compared.
#include "release/folder_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tree.h"

namespace vh::release {
namespace {

namespace fs = std::filesystem;
using platform::EntryKind;

// A folder with a file, a subfolder and links of every sort; `outside` is a
// folder beside it that two links name.
class LinkedFolder : public ::testing::Test {
 protected:
  LinkedFolder() {
    test::writeTree(root(),
                    {{"game/A.DAT", "a"}, {"game/SUB/B.DAT", "bb"}, {"outside/C.DAT", "ccc"}});
    fs::create_symlink("A.DAT", game() / "TO_FILE");
    fs::create_symlink("SUB", game() / "TO_FOLDER");
    fs::create_symlink(root() / "outside", game() / "SUB/TO_OUTSIDE");
    fs::create_symlink("nowhere", game() / "DANGLING");
  }
  fs::path root() const { return dir_.path(); }
  fs::path game() const { return root() / "game"; }

 private:
  test::TempDir dir_;
};

TEST_F(LinkedFolder, ListsLinksWithoutEnteringThem) {
  auto entries = listTree(game().string());
  ASSERT_TRUE(entries.ok()) << entries.text();
  std::vector<std::pair<std::string, EntryKind>> got;
  for (const TreeEntry& e : *entries) got.emplace_back(e.path, e.kind);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, EntryKind>>{
                     {"A.DAT", EntryKind::File},
                     {"DANGLING", EntryKind::Link},
                     {"SUB/", EntryKind::Folder},
                     {"SUB/B.DAT", EntryKind::File},
                     {"SUB/TO_OUTSIDE", EntryKind::Link},
                     {"TO_FILE", EntryKind::Link},
                     {"TO_FOLDER", EntryKind::Link},
                 }));
  EXPECT_EQ(treeSize(game().string()), 3u);
}

TEST_F(LinkedFolder, CopiesAndComparesFilesAndFoldersOnly) {
  const fs::path copy = root() / "copy";
  ASSERT_TRUE(copyTree(game().string(), copy.string()).ok());
  EXPECT_EQ(test::readTree(copy), (test::Tree{{"A.DAT", "a"}, {"SUB/", ""}, {"SUB/B.DAT", "bb"}}));
  auto difference = treeDifference(game().string(), copy.string());
  ASSERT_TRUE(difference.ok()) << difference.text();
  EXPECT_EQ(*difference, "");

  test::writeFileText(copy / "SUB/B.DAT", "bx");
  EXPECT_EQ(treeDifference(game().string(), copy.string()).value(), "SUB/B.DAT differs");
  // What the links name is untouched.
  EXPECT_EQ(test::readTree(root() / "outside"), (test::Tree{{"C.DAT", "ccc"}}));
}

}  // namespace
}  // namespace vh::release
