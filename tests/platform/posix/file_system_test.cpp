// The POSIX file system against real temporary folders.
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "read_range_cases.h"
#include "temp_dir.h"

namespace vh::platform {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

// The tests go through the FileSystem interface, as its callers do, but reach the real disk.
FileSystem& disk() { return realFileSystem(); }

using ListDirTest = TempDirTest;

TEST_F(ListDirTest, SortsNamesByTheirBytes) {
  // "vh.exe" and "VH.EXE" can only exist side by side where the file system tells case apart. The
  // order compares bytes as unsigned: with signed ones \xC3 and \xE9 would sort before the ASCII
  // names.
  for (const char* name : {"b", "vh.exe", "VH.EXE", "Z", "a", "\xC3\xA9", "\xE9", ".hidden"}) {
    put(name, "");
  }
  fs::create_directory(path("dir"));
  const auto names = disk().listDir(dir_);
  ASSERT_TRUE(names.ok()) << names.text();
  // An upper-case name comes before its lower-case twin; a name that is not
  // UTF-8 comes back as its bytes, after every ASCII and two-byte name.
  EXPECT_THAT(*names,
              ElementsAre(".hidden", "VH.EXE", "Z", "a", "b", "dir", "vh.exe", "\xC3\xA9", "\xE9"));
}

// The "." and ".." that the system reports for each folder must be left out.
TEST_F(ListDirTest, EmptyFolderHasNoEntries) {
  const auto names = disk().listDir(dir_);
  ASSERT_TRUE(names.ok()) << names.text();
  EXPECT_TRUE(names->empty());
}

TEST_F(ListDirTest, NamesTheFolderInErrors) {
  put("file", "x");
  EXPECT_EQ(disk().listDir(path("none")).text(),
            "open " + path("none") + ": No such file or directory");
  // The verb is "open" here too, so a file is refused when it is opened as a folder, before any
  // entry is read.
  EXPECT_EQ(disk().listDir(path("file")).text(), "open " + path("file") + ": Not a directory");
}

using ReadFileTest = TempDirTest;

TEST_F(ReadFileTest, ReadsWholeFiles) {
  // An odd size that is no multiple of a usual buffer size, so the last read comes up short.
  std::string big(300001, '\0');
  // The quotient keeps the pattern from repeating every 256 bytes: byte 0 is 0 and byte 256 is 1.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
  put("big", big);
  put("empty", "");
  // A size that can fill a buffer exactly, where the end shows only when a further read returns
  // nothing.
  put("exact", std::string(4096, 'x'));

  for (const std::string name : {"big", "empty", "exact"}) {
    const auto data = disk().readFile(path(name));
    ASSERT_TRUE(data.ok()) << data.text();
    EXPECT_EQ(asText(*data), content(name)) << name;
  }
}

TEST_F(ReadFileTest, ReadsFilesThatReportNoSize) {
  // Files under /proc report size 0 although they have content, so the reader has to go on until
  // the end of the file instead of relying on the reported size.
  const auto data = disk().readFile("/proc/self/status");
  ASSERT_TRUE(data.ok()) << data.text();
  EXPECT_NE(asText(*data).find("Name:"), std::string_view::npos);
}

TEST_F(ReadFileTest, NamesThePathInErrors) {
  fs::create_directory(path("dir"));
  EXPECT_EQ(disk().readFile(path("x")).text(), "open " + path("x") + ": No such file or directory");
  // A folder can be opened for reading and fails only at the first read, which is why the verb
  // differs from the other two cases.
  EXPECT_EQ(disk().readFile(path("dir")).text(), "read " + path("dir") + ": Is a directory");
  EXPECT_EQ(disk().readFile(path("x/y")).text(),
            "open " + path("x/y") + ": No such file or directory");
}

using ReadRangeTest = TempDirTest;

TEST_F(ReadRangeTest, ReadsWhatLiesInsideTheFile) {
  // The cases are shared and know nothing of this fixture. The first callback creates a file, the
  // second reads a range from it, and both resolve names inside this test's folder.
  test::expectReadRangeCases(
      [&](const std::string& name, const std::string& content) { put(name, content); },
      [&](const std::string& name, std::uint64_t offset, std::size_t size) {
        return disk().readRange(path(name), offset, size);
      });
}

TEST_F(ReadRangeTest, NamesThePathInErrors) {
  fs::create_directory(path("dir"));
  EXPECT_EQ(disk().readRange(path("x"), 0, 1).text(),
            "open " + path("x") + ": No such file or directory");
  // As with whole files, the folder opens and the read fails, even for a single byte.
  EXPECT_EQ(disk().readRange(path("dir"), 0, 1).text(), "read " + path("dir") + ": Is a directory");
}

using WriteFileTest = TempDirTest;

TEST_F(WriteFileTest, CreatesAndTruncates) {
  ASSERT_TRUE(disk().writeFile(path("f"), asBytes("a long first content"), {}));
  EXPECT_EQ(content("f"), "a long first content");
  EXPECT_EQ(mode("f"), 0644u);
  // The new content is shorter than the old, so any part of the old text left behind would show.
  ASSERT_TRUE(disk().writeFile(path("f"), asBytes("short"), {.exclusive = false, .flush = true}));
  EXPECT_EQ(content("f"), "short");
  // Empty content still truncates the file; it doesn't mean that there is nothing to do.
  ASSERT_TRUE(disk().writeFile(path("f"), {}, {}));
  EXPECT_EQ(content("f"), "");
}

TEST_F(WriteFileTest, ExclusiveCreatesOnlyNewFiles) {
  ASSERT_TRUE(disk().writeFile(path("new"), asBytes("fresh"), {.exclusive = true}));
  EXPECT_EQ(content("new"), "fresh");

  // The refusal must come before any truncation, so the old content is checked after the error.
  put("old", "keep");
  EXPECT_EQ(disk().writeFile(path("old"), asBytes("x"), {.exclusive = true}).text(),
            "open " + path("old") + ": File exists");
  EXPECT_EQ(content("old"), "keep");
}

TEST_F(WriteFileTest, ExclusiveNeverFollowsALink) {
  put("target", "keep");
  fs::create_symlink(path("target"), path("link"));
  // The dangling link is the harder case: an open that followed it would find no file and create
  // "absent" outside the name that was asked for.
  fs::create_symlink(path("absent"), path("dangling"));

  EXPECT_EQ(disk().writeFile(path("link"), asBytes("x"), {.exclusive = true}).text(),
            "open " + path("link") + ": File exists");
  EXPECT_EQ(disk().writeFile(path("dangling"), asBytes("x"), {.exclusive = true}).text(),
            "open " + path("dangling") + ": File exists");
  EXPECT_EQ(content("target"), "keep");
  // Proves that nothing was created through the dangling link.
  EXPECT_FALSE(exists("absent"));
}

TEST_F(WriteFileTest, NamesThePathInErrors) {
  fs::create_directory(path("dir"));
  EXPECT_EQ(disk().writeFile(path("no/f"), asBytes("x"), {}).text(),
            "open " + path("no/f") + ": No such file or directory");
  // Unlike reading, opening a folder for writing fails at once, so the verb is "open".
  EXPECT_EQ(disk().writeFile(path("dir"), asBytes("x"), {}).text(),
            "open " + path("dir") + ": Is a directory");
}

TEST_F(WriteFileTest, ReportsAFullDevice) {
  // The device /dev/full can be opened but answers each write with "no space", which tests the
  // write step apart from the open. Systems without it skip the test.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(disk().writeFile("/dev/full", asBytes("x"), {}).text(),
            "write /dev/full: No space left on device");
}

using MakeDirsTest = TempDirTest;

TEST_F(MakeDirsTest, CreatesMissingAncestors) {
  ASSERT_TRUE(disk().makeDirs(path("a/b/c")));
  EXPECT_TRUE(fs::is_directory(path("a/b/c")));
  EXPECT_EQ(mode("a"), 0755u);
  EXPECT_EQ(mode("a/b/c"), 0755u);
  // Folders that already exist count as success, so callers can ask again without checking first.
  // Doubled and trailing slashes below are no obstacle either.
  EXPECT_TRUE(disk().makeDirs(path("a/b/c")));
  EXPECT_TRUE(disk().makeDirs(path("a//b/d/")));
  EXPECT_TRUE(fs::is_directory(path("a/b/d")));
  EXPECT_TRUE(disk().makeDirs(dir_));
}

TEST_F(MakeDirsTest, RefusesAFileInTheWay) {
  put("f", "keep");
  // An existing path is fine only if it is a folder.
  EXPECT_EQ(disk().makeDirs(path("f")).text(), "mkdir " + path("f") + ": Not a directory");
  // The message names the file that stands where a folder is needed.
  EXPECT_EQ(disk().makeDirs(path("f/sub/deeper")).text(),
            "mkdir " + path("f") + ": Not a directory");
  EXPECT_EQ(content("f"), "keep");
}

TEST_F(MakeDirsTest, FollowsALinkToAFolder) {
  fs::create_directory(path("real"));
  fs::create_directory_symlink(path("real"), path("link"));
  // A link to a folder serves as an ancestor, so the new folder appears in the link's target.
  // Removal, tested below, treats links the other way round.
  ASSERT_TRUE(disk().makeDirs(path("link/sub")));
  EXPECT_TRUE(fs::is_directory(path("real/sub")));
}

using RemoveTest = TempDirTest;

TEST_F(RemoveTest, RemovesFilesEmptyFoldersAndLinks) {
  put("file", "x");
  put("readonly", "x");
  // Removing a file needs write permission on its folder, not on the file, so this one must go as
  // well.
  fs::permissions(path("readonly"), fs::perms::owner_read);
  fs::create_directory(path("empty"));
  put("target", "keep");
  fs::create_symlink(path("target"), path("link"));
  fs::create_directory(path("targetdir"));
  fs::create_directory_symlink(path("targetdir"), path("dirlink"));

  // The last two names are links. They must vanish while their targets, checked after the loop,
  // stay.
  for (const std::string name : {"file", "readonly", "empty", "link", "dirlink"}) {
    EXPECT_TRUE(disk().remove(path(name))) << name;
    EXPECT_FALSE(exists(name)) << name;
  }
  EXPECT_EQ(content("target"), "keep");
  EXPECT_TRUE(fs::is_directory(path("targetdir")));
}

TEST_F(RemoveTest, NamesThePathInErrors) {
  fs::create_directories(path("full/inner"));
  // A plain remove doesn't descend, so a folder with content is refused and left whole.
  EXPECT_EQ(disk().remove(path("full")).text(), "remove " + path("full") + ": Directory not empty");
  EXPECT_EQ(disk().remove(path("none")).text(),
            "remove " + path("none") + ": No such file or directory");
  EXPECT_TRUE(fs::is_directory(path("full/inner")));
}

using RemoveTreeTest = TempDirTest;

TEST_F(RemoveTreeTest, RemovesEverythingInside) {
  fs::create_directories(path("tree/a/b/c"));
  fs::create_directories(path("tree/empty"));
  put("tree/top", "1");
  put("tree/a/b/file", "2");
  // A name that isn't valid UTF-8 must pass through the walk as its bytes, or this file would keep
  // its folder from being removed.
  put("tree/a/b/c/\xE9", "3");
  put("tree/a/b/c/readonly", "4");
  fs::permissions(path("tree/a/b/c/readonly"), fs::perms::owner_read);
  ASSERT_TRUE(disk().removeTree(path("tree")));
  EXPECT_FALSE(exists("tree"));
}

// Links are placed at the top and one level down, to a folder, to a file and to nothing, so each
// level of the walk has to tell a link from a folder before it descends.
TEST_F(RemoveTreeTest, NeverFollowsLinksInside) {
  fs::create_directories(path("outside/deep"));
  put("outside/file", "keep");
  put("outside/deep/file", "keep too");
  fs::create_directories(path("tree/sub"));
  fs::create_directory_symlink(path("outside"), path("tree/dirlink"));
  fs::create_directory_symlink(path("outside"), path("tree/sub/dirlink"));
  fs::create_symlink(path("outside/file"), path("tree/filelink"));
  fs::create_symlink(path("absent"), path("tree/dangling"));

  ASSERT_TRUE(disk().removeTree(path("tree")));
  EXPECT_FALSE(exists("tree"));
  EXPECT_EQ(content("outside/file"), "keep");
  EXPECT_EQ(content("outside/deep/file"), "keep too");
}

TEST_F(RemoveTreeTest, RemovesALinkAsALink) {
  fs::create_directory(path("outside"));
  put("outside/file", "keep");
  fs::create_directory_symlink(path("outside"), path("link"));
  // The rule holds for the starting path too: the link goes and the folder behind it keeps its
  // file.
  ASSERT_TRUE(disk().removeTree(path("link")));
  EXPECT_FALSE(exists("link"));
  EXPECT_EQ(content("outside/file"), "keep");
}

TEST_F(RemoveTreeTest, TakesFilesAndMissingPaths) {
  put("file", "x");
  EXPECT_TRUE(disk().removeTree(path("file")));
  EXPECT_FALSE(exists("file"));
  // A path that is already gone counts as removed, even when its parent is missing, whereas plain
  // remove reports an error for it.
  EXPECT_TRUE(disk().removeTree(path("none")));
  EXPECT_TRUE(disk().removeTree(path("none/deeper")));
}

TEST_F(RemoveTreeTest, ReportsAPathThatCantBeRemoved) {
  put("file", "x");
  // Here the parent exists but is a file. That isn't taken for a missing path, so the error is
  // reported and the file stays.
  EXPECT_EQ(disk().removeTree(path("file/sub")).text(),
            "remove " + path("file/sub") + ": Not a directory");
  EXPECT_EQ(content("file"), "x");
}

using RenameTest = TempDirTest;

TEST_F(RenameTest, ReplacesTheDestination) {
  put("new.vhtmp", "new");
  put("old", "old content");
  // The destination exists beforehand, so the rename has to replace it instead of failing.
  ASSERT_TRUE(disk().rename(path("new.vhtmp"), path("old")));
  EXPECT_EQ(content("old"), "new");
  EXPECT_FALSE(exists("new.vhtmp"));
}

TEST_F(RenameTest, NamesBothPathsInErrors) {
  put("file", "keep");
  fs::create_directories(path("full/inner"));
  EXPECT_EQ(disk().rename(path("none"), path("file")).text(),
            "rename " + path("none") + " " + path("file") + ": No such file or directory");
  // A file can't replace a folder. The source must still be there afterwards, as the last check
  // shows.
  EXPECT_EQ(disk().rename(path("file"), path("full")).text(),
            "rename " + path("file") + " " + path("full") + ": Is a directory");
  EXPECT_EQ(content("file"), "keep");
}

using SyncDirTest = TempDirTest;

TEST_F(SyncDirTest, FlushesAFolder) {
  put("file", "x");
  // A folder is flushed through its own handle, so that changes to its entries, such as a rename,
  // reach the disk.
  EXPECT_TRUE(disk().syncDir(dir_));
  EXPECT_EQ(disk().syncDir(path("none")).text(),
            "open " + path("none") + ": No such file or directory");
  // The path is opened as a folder, so a plain file is refused at that step and never flushed in
  // its place.
  EXPECT_EQ(disk().syncDir(path("file")).text(), "open " + path("file") + ": Not a directory");
}

}  // namespace
}  // namespace vh::platform
