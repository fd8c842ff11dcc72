// The power-cut model of the failing file system: what of a few operations
// a cut may leave on the disk (durable_tree.h).
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "faulty_file_system.h"
#include "platform/path.h"
#include "tree.h"

namespace vh {
namespace {

using Ops = std::function<void(platform::FileSystem& fs, const std::string& root)>;

// One scenario: `ops` runs on a folder that holds `start`. `crashStates` must list every tree a
// cut may leave, since the test compares whole sets: a missing state fails it just as an extra one
// does.
struct ModelCase {
  const char* name;
  test::Tree start;
  Ops ops;
  std::set<test::Tree> crashStates;
};

// A failed ASSERT_TRUE returns from this helper only, so the steps after it in a case still run.
void writeAt(platform::FileSystem& fs, const std::string& root, const char* name, const char* text,
             bool flush = true) {
  ASSERT_TRUE(fs.writeFile(platform::joinPath(root, name), asBytes(text), {.flush = flush}));
}

void syncAt(platform::FileSystem& fs, const std::string& path) { ASSERT_TRUE(fs.syncDir(path)); }

TEST(DurableTree, WhatAPowerCutLeaves) {
  const ModelCase cases[] = {
      {"a new file's name is lost until its folder is synced",
       {},
       [](auto& fs, auto& root) { writeAt(fs, root, "A", "a"); },
       {{}, {{"A", "a"}}}},
      {"a synced folder keeps the name, and flushed data",
       {},
       [](auto& fs, auto& root) {
         writeAt(fs, root, "A", "a");
         syncAt(fs, root);
       },
       {{{"A", "a"}}}},
      {"data that was not flushed is lost",
       {},
       [](auto& fs, auto& root) {
         // The folder sync settles the name A, so only its contents are at stake: the one state
         // left is an empty A.
         writeAt(fs, root, "A", "a", /*flush=*/false);
         syncAt(fs, root);
       },
       {{{"A", ""}}}},
      {"a folder's changes survive in their order",
       {},
       [](auto& fs, auto& root) {
         // With no sync, any prefix of the two changes may survive: none, A, or A and B, but not B
         // alone.
         writeAt(fs, root, "A", "a");
         writeAt(fs, root, "B", "b");
       },
       {{}, {{"A", "a"}}, {{"A", "a"}, {"B", "b"}}}},
      {"folders are independent",
       {{"D/", ""}},
       [](auto& fs, auto& root) {
         // D and the root each hold one unsynced change, and either may survive without the other:
         // 2 x 2 = 4 states.
         writeAt(fs, root, "D/x", "x");
         writeAt(fs, root, "y", "y");
       },
       {{{"D/", ""}},
        {{"D/", ""}, {"D/x", "x"}},
        {{"D/", ""}, {"y", "y"}},
        {{"D/", ""}, {"D/x", "x"}, {"y", "y"}}}},
      {"a new folder's files need the folder's own entry",
       {},
       [](auto& fs, auto& root) {
         ASSERT_TRUE(fs.makeDirs(platform::joinPath(root, "D")));
         writeAt(fs, root, "D/x", "x");
         // This settles x inside D but not D's entry in the root, so D is either missing or
         // complete, not empty.
         syncAt(fs, platform::joinPath(root, "D"));
       },
       {{}, {{"D/", ""}, {"D/x", "x"}}}},
      {"a rename within a folder is one change",
       {{"A", "old"}},
       [](auto& fs, auto& root) {
         writeAt(fs, root, "A.tmp", "new");
         // Without this sync the creation of A.tmp would be open too, adding a state with the old
         // A alone.
         syncAt(fs, root);
         ASSERT_TRUE(fs.rename(platform::joinPath(root, "A.tmp"), platform::joinPath(root, "A")));
       },
       {{{"A", "old"}, {"A.tmp", "new"}}, {{"A", "new"}}}},
      {"a removed tree may come back cut short",
       {{"D/", ""}, {"D/x", "x"}, {"D/y", "y"}},
       [](auto& fs, auto& root) { ASSERT_TRUE(fs.removeTree(platform::joinPath(root, "D"))); },
       {{}, {{"D/", ""}}, {{"D/", ""}, {"D/x", "x"}}, {{"D/", ""}, {"D/x", "x"}, {"D/y", "y"}}}},
  };
  for (const ModelCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    // Written outside the faulty file system, so the starting tree counts as already on the disk.
    test::writeTree(dir.path(), c.start);
    test::FaultyFileSystem faulty(platform::realFileSystem());
    faulty.flushes = false;
    // Far more than the few operations of a case, so the cut doesn't interrupt `ops`.
    faulty.cutPowerAt(1000, dir.str());
    c.ops(faulty, dir.str());
    EXPECT_TRUE(faulty.durable().crashStates() == c.crashStates);
  }
}

}  // namespace
}  // namespace vh
