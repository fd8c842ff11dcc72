// The Win32 file system: read-only files, exclusive creation, listing order,
// links, and the shape of the system's error texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "read_range_cases.h"
#include "temp_folder.h"

namespace vh::platform::win32 {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using FileSystemTest = TempFolderTest;

// Takes a full path, where put(), get() and attributes() take a name inside the test folder. A
// failed ASSERT in here returns from this helper only; the calling test is marked as failed but
// runs on.
void makeReadOnly(const std::string& path) {
  ASSERT_TRUE(SetFileAttributesW(toWide(path).c_str(), FILE_ATTRIBUTE_READONLY));
}

TEST_F(FileSystemTest, RemoveDeletesReadOnlyFile) {
  put("game.exe", "old");
  makeReadOnly(path("game.exe"));
  // DeleteFileW by itself refuses a file with the read-only attribute, so remove() has to get past
  // that.
  const Status removed = fs().remove(path("game.exe"));
  EXPECT_TRUE(removed.ok()) << removed.text();
  EXPECT_EQ(attributes("game.exe"), INVALID_FILE_ATTRIBUTES);
}

// The replacement of a read-only original through a temporary file: write,
// then rename onto it. The new file is not read-only.
TEST_F(FileSystemTest, ReadOnlyFileIsReplacedThroughTemporaryFile) {
  put("VH.EXE", "original");
  makeReadOnly(path("VH.EXE"));
  ASSERT_TRUE(fs().writeFile(path("VH.EXE.vhtmp"), asBytes("patched"), {}).ok());
  // The destination is still read-only here, which makes a plain replacing move fail with access
  // denied.
  const Status renamed = fs().rename(path("VH.EXE.vhtmp"), path("VH.EXE"));
  ASSERT_TRUE(renamed.ok()) << renamed.text();
  EXPECT_EQ(get("VH.EXE"), "patched");
  // INVALID_FILE_ATTRIBUTES has all bits set, so this check would also fail if the file were gone.
  EXPECT_EQ(attributes("VH.EXE") & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(attributes("VH.EXE.vhtmp"), INVALID_FILE_ATTRIBUTES);
}

// A file at the destination is replaced; a folder that holds entries makes
// the rename fail and keeps the source.
TEST_F(FileSystemTest, RenameReplacesFileButNotFolderWithEntries) {
  put("a", "new");
  put("b", "old");
  ASSERT_TRUE(fs().rename(path("a"), path("b")).ok());
  EXPECT_EQ(get("b"), "new");
  EXPECT_EQ(attributes("a"), INVALID_FILE_ATTRIBUTES);

  put("c", "newer");
  ASSERT_TRUE(fs().makeDirs(path("folder\\inside")).ok());
  const Status renamed = fs().rename(path("c"), path("folder"));
  ASSERT_FALSE(renamed.ok());
  // A rename error names both paths, source first, with one space between them.
  EXPECT_THAT(renamed.text(), StartsWith("rename " + path("c") + " " + path("folder") + ": "));
  EXPECT_EQ(get("c"), "newer");
}

TEST_F(FileSystemTest, ExclusiveWriteRefusesExistingFile) {
  put("backup.bin", "first");
  const Status written =
      fs().writeFile(path("backup.bin"), asBytes("second"), {.exclusive = true, .flush = true});
  ASSERT_FALSE(written.ok());
  // The refusal comes from opening the file, before a byte is written, so the operation in the
  // text is "open" and the first content survives.
  EXPECT_THAT(written.text(), StartsWith("open " + path("backup.bin") + ": "));
  EXPECT_EQ(get("backup.bin"), "first");

  const Status fresh =
      fs().writeFile(path("fresh.bin"), asBytes("third"), {.exclusive = true, .flush = true});
  EXPECT_TRUE(fresh.ok()) << fresh.text();
  EXPECT_EQ(get("fresh.bin"), "third");
}

TEST_F(FileSystemTest, PlainWriteTruncatesAndKeepsBytesExact) {
  put("text.txt", "a much longer old content\r\n");
  // The length 11 is given because the text holds a zero byte, where a plain C string would end: 4
  // bytes for "new" and its line feed, 5 for "line" and its own, then 00 and FF. Without
  // truncation the tail of the longer old text would follow them, and a text-mode write would turn
  // each line feed into two bytes.
  put("text.txt", std::string("new\nline\n\x00\xFF", 11));
  EXPECT_EQ(get("text.txt"), std::string("new\nline\n\x00\xFF", 11));
  put("empty", "");
  EXPECT_EQ(get("empty"), "");
}

TEST_F(FileSystemTest, ListDirSortsByUtf8BytesWithoutDotEntries) {
  for (const char* name : {"beta", "Alpha", "\xC3\xA9mile", "_x", "10", "9", "Zulu", "a b"}) {
    put(name, "");
  }
  ASSERT_TRUE(fs().makeDirs(path("Folder")).ok());
  Result<std::vector<std::string>> names = fs().listDir(dir_);
  ASSERT_TRUE(names.ok()) << names.text();
  // The order is that of the bytes, not of numbers or of a dictionary: "10" precedes "9" because
  // '1' is less than '9', capitals (41 to 5A) precede "_" (5F), which precedes small letters (61
  // on), and the name starting with C3 comes last. Folders are sorted among the files.
  EXPECT_THAT(*names, ElementsAre("10", "9", "Alpha", "Folder", "Zulu", "_x", "a b", "beta",
                                  "\xC3\xA9mile"));

  Result<std::vector<std::string>> empty = fs().listDir(path("Folder"));
  ASSERT_TRUE(empty.ok()) << empty.text();
  EXPECT_TRUE(empty->empty());
}

TEST_F(FileSystemTest, ListDirFailsOnMissingFolderAndOnFile) {
  put("file", "x");
  // A file must be refused as well, not listed as a folder with one entry.
  for (const std::string& target : {path("missing"), path("file")}) {
    Result<std::vector<std::string>> names = fs().listDir(target);
    ASSERT_FALSE(names.ok()) << target;
    EXPECT_THAT(names.text(), StartsWith("open " + target + ": "));
  }
}

// An empty path names no folder, even with the current folder full of
// entries: listing it fails as it does on POSIX.
TEST_F(FileSystemTest, ListDirOfEmptyPathFails) {
  put("VH.EXE", "x");
  wchar_t previous[MAX_PATH + 1];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH + 1, previous), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(toWide(dir_).c_str()));
  Result<std::vector<std::string>> names = fs().listDir("");
  // The current folder belongs to the whole process, so it is put back before the result is
  // checked. An ASSERT that returned earlier would leave later tests inside the scratch folder,
  // and Windows does not delete a folder that is some process's current one.
  ASSERT_TRUE(SetCurrentDirectoryW(previous));
  ASSERT_FALSE(names.ok());
  EXPECT_THAT(names.text(), StartsWith("open : "));
}

TEST_F(FileSystemTest, MakeDirsCreatesAncestorsAndAcceptsExistingFolder) {
  // Mixed separators are deliberate. The second call finds the whole path in place, and the third
  // adds a closing backslash; both have to succeed.
  const std::string deep = path("a\\b/c");
  ASSERT_TRUE(fs().makeDirs(deep).ok());
  EXPECT_TRUE(fs().makeDirs(deep).ok());
  EXPECT_TRUE(fs().makeDirs(deep + "\\").ok());
  EXPECT_NE(attributes("a\\b\\c") & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST_F(FileSystemTest, RemoveTakesEmptyFolderButNotFullOne) {
  ASSERT_TRUE(fs().makeDirs(path("full\\empty")).ok());
  // The order matters: the outer folder is refused while it holds "empty", and the same call
  // succeeds once that is removed.
  const Status full = fs().remove(path("full"));
  ASSERT_FALSE(full.ok());
  EXPECT_THAT(full.text(), StartsWith("remove " + path("full") + ": "));
  EXPECT_TRUE(fs().remove(path("full\\empty")).ok());
  EXPECT_TRUE(fs().remove(path("full")).ok());
  EXPECT_EQ(attributes("full"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileSystemTest, RemoveTreeRemovesReadOnlyFilesAndIgnoresMissingPath) {
  ASSERT_TRUE(fs().makeDirs(path("tree\\sub\\deeper")).ok());
  put("tree\\top.txt", "1");
  put("tree\\sub\\deeper\\locked.txt", "2");
  // The read-only file lies two folders down, so the attribute has to be dealt with during the
  // descent, not just at the top.
  makeReadOnly(path("tree\\sub\\deeper\\locked.txt"));
  const Status removed = fs().removeTree(path("tree"));
  EXPECT_TRUE(removed.ok()) << removed.text();
  EXPECT_EQ(attributes("tree"), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(fs().removeTree(path("tree")).ok());
  // Here the parent folders are missing too, which Windows reports as ERROR_PATH_NOT_FOUND instead
  // of ERROR_FILE_NOT_FOUND; both count as already removed.
  EXPECT_TRUE(fs().removeTree(path("no\\such\\place")).ok());
}

// A link inside a tree is removed as a link; the folder it points to keeps
// its files. Skipped where the system can't make links (Wine before 9, or
// Windows without the right or developer mode).
TEST_F(FileSystemTest, RemoveTreeDoesNotFollowDirectoryLink) {
  ASSERT_TRUE(fs().makeDirs(path("target")).ok());
  put("target\\keep.txt", "precious");
  ASSERT_TRUE(fs().makeDirs(path("tree")).ok());
  // The link's name comes first, then the folder it points to. A false return means that no link
  // could be made, which skips the test instead of failing it.
  if (!makeFolderLink("tree\\link", "target")) {
    GTEST_SKIP() << "this system makes no directory symbolic links";
  }
  const Status removed = fs().removeTree(path("tree"));
  EXPECT_TRUE(removed.ok()) << removed.text();
  EXPECT_EQ(attributes("tree"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(get("target\\keep.txt"), "precious");
}

// Every failure names the operation and the caller's path, then the system's
// message without its closing line break.
TEST_F(FileSystemTest, ErrorTextsCarryOperationPathAndSystemMessage) {
  put("file", "x");
  const std::string missing = path("missing");
  const std::string underFile = path("file\\child");
  struct Case {
    std::string label;
    std::string text;
    std::string prefix;
  };
  // The operations run while this list is built, from top to bottom, and each one is meant to
  // fail. The mkdir case names "file", the part of the path that stands in the way, not the deeper
  // folder that was asked for.
  const std::vector<Case> cases = {
      {"read missing", fs().readFile(missing).text(), "open " + missing + ": "},
      {"write into missing folder", fs().writeFile(path("missing\\x"), asBytes("x"), {}).text(),
       "open " + path("missing\\x") + ": "},
      {"mkdir under a file", fs().makeDirs(underFile).text(), "mkdir " + path("file") + ": "},
      {"remove missing", fs().remove(missing).text(), "remove " + missing + ": "},
      {"rename missing", fs().rename(missing, path("other")).text(),
       "rename " + missing + " " + path("other") + ": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_THAT(c.text, StartsWith(c.prefix));
    EXPECT_GT(c.text.size(), c.prefix.size() + 2);
    EXPECT_NE(c.text.back(), '\n');
    EXPECT_NE(c.text.back(), '\r');
    // The literal is "\\?\", the prefix that apiPath() adds; it must not reach the user.
    EXPECT_THAT(c.text, ::testing::Not(HasSubstr("\\\\?\\")));
  }
  // Only the line break is cut off: the full stop that ends the system's sentence stays.
  EXPECT_THAT(fs().readFile(missing).text(), EndsWith("."));
}

TEST_F(FileSystemTest, ReadRangeReadsWhatLiesInsideTheFile) {
  // The cases come from read_range_cases.h; the two callbacks let them create and read files by
  // bare name inside this test's folder.
  test::expectReadRangeCases(
      [&](const std::string& name, const std::string& content) { put(name, content); },
      [&](const std::string& name, std::uint64_t offset, std::size_t size) {
        return fs().readRange(path(name), offset, size);
      });
  EXPECT_THAT(fs().readRange(path("missing"), 0, 1).text(),
              StartsWith("open " + path("missing") + ": "));
}

TEST_F(FileSystemTest, ReadingAFolderFailsAsOpen) {
  // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS, so a plain open is already
  // refused and the error says "open", not "read".
  Result<Bytes> data = fs().readFile(dir_);
  ASSERT_FALSE(data.ok());
  EXPECT_THAT(data.text(), StartsWith("open " + dir_ + ": "));
}

TEST_F(FileSystemTest, SyncDirSucceeds) { EXPECT_TRUE(fs().syncDir(dir_).ok()); }

}  // namespace
}  // namespace vh::platform::win32
