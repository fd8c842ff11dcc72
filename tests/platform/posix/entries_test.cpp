// Folder entries with their kinds, whole files copied and compared, scratch
// folders and running programs.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "temp_dir.h"

namespace vh::platform {
namespace {

using EntriesTest = TempDirTest;

// The two links to real targets would pass for a file and a folder if they were followed, and the
// dangling one would fail outright.
TEST_F(EntriesTest, ListsEveryKindWithoutFollowingLinks) {
  put("file", "12345");
  ASSERT_EQ(::mkdir(path("folder").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("folder", path("to-folder").c_str()), 0);
  ASSERT_EQ(::symlink("file", path("to-file").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", path("dangling").c_str()), 0);
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0644), 0);

  auto entries = listEntries(path(""));
  ASSERT_TRUE(entries.ok()) << entries.text();
  // Each entry becomes "name kind size", so one comparison covers the fields and the order by
  // name. The expected sizes are 0 for everything but the regular file.
  std::vector<std::string> got;
  for (const DirEntry& e : *entries) {
    got.push_back(e.name + " " + std::to_string(static_cast<int>(e.kind)) + " " +
                  std::to_string(e.size));
  }
  // File 0, Folder 1, Link 2, Other 3.
  EXPECT_EQ(got, (std::vector<std::string>{"dangling 2 0", "file 0 5", "folder 1 0", "pipe 3 0",
                                           "to-file 2 0", "to-folder 2 0"}));
  EXPECT_EQ(entryKind(path("to-folder")), EntryKind::Link);
  EXPECT_EQ(entryKind(path("dangling")), EntryKind::Link);
  EXPECT_EQ(entryKind(path("folder")), EntryKind::Folder);
  // A missing path has no kind, unlike the dangling link above, which exists as an entry itself.
  EXPECT_EQ(entryKind(path("missing")), std::nullopt);
  EXPECT_EQ(listEntries(path("missing")).text(),
            "open " + path("missing") + ": No such file or directory");
}

TEST_F(EntriesTest, ScratchFolderIsNewUnderTmpdir) {
  // The value is copied before setenv changes the variable, so that it can be put back.
  const std::optional<std::string> old = getEnv("TMPDIR");
  std::string dir = path("");
  dir.pop_back();
  ::setenv("TMPDIR", dir.c_str(), 1);
  auto first = makeScratchFolder("vh-test", 0);
  auto second = makeScratchFolder("vh-test", 0);
  // Restored before the first ASSERT, which returns from the test on failure and would leave
  // TMPDIR changed for later tests in the process.
  if (old) {
    ::setenv("TMPDIR", old->c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  ASSERT_TRUE(first.ok()) << first.text();
  ASSERT_TRUE(second.ok()) << second.text();
  EXPECT_NE(*first, *second);
  // rfind with position 0 matches at the start only, so this is a prefix check.
  EXPECT_EQ(first->rfind(path("vh-test-"), 0), 0u) << *first;
  EXPECT_EQ(entryKind(*first), EntryKind::Folder);
}

TEST_F(EntriesTest, RunsAProgramWithInputAndEnvironment) {
  ProgramRun run;
  // The script uses its input, its environment, both output streams and its exit status, so one
  // run covers them all.
  run.argv = {"/bin/sh", "-c", "read line; echo \"$line $VH_TEST_VALUE\"; echo oops >&2; exit 3"};
  run.input = "hello\n";
  run.env = {{"VH_TEST_VALUE", "two words"}};
  run.transcript = path("transcript");
  auto result = runProgram(run);
  ASSERT_TRUE(result.ok()) << result.text();
  // Standard output and standard error arrive in one string. The status 3 is an ordinary result;
  // the call itself succeeded.
  EXPECT_EQ(result->output, "hello two words\noops\n");
  EXPECT_EQ(result->status, 3);

  // A program that can't be started is an error of the call, not an exit status.
  run.argv = {path("missing")};
  EXPECT_EQ(runProgram(run).text(), "run " + path("missing") + ": No such file or directory");
}

TEST_F(EntriesTest, CopiesAFileLargerThanOnePiece) {
  std::string content(3 * 1024 * 1024 + 7, '\0');
  // The quotient shifts the pattern from one 4096-byte block to the next: byte 0 is 0 and byte
  // 4096 is 1.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 4096);
  put("big", content);
  put("old", "a longer file that the copy truncates");
  ASSERT_TRUE(copyFile(path("big"), path("old")).ok());
  // Comparing inside EXPECT_TRUE keeps three megabytes out of a failure message. The local string
  // hides the fixture's method, hence this->.
  EXPECT_TRUE(content == this->content("old"));
  EXPECT_EQ(copyFile(path("missing"), path("x")).text(),
            "open " + path("missing") + ": No such file or directory");
}

TEST_F(EntriesTest, ComparesFilesPieceByPiece) {
  // Three bytes beyond two whole mebibytes, so the change in the third case lies in the short
  // rest, and equal sizes can't settle it.
  const std::string big(2 * 1024 * 1024 + 3, 'v');
  struct Case {
    std::string a, b;
    bool same;
  };
  const Case cases[] = {
      {"", "", true},
      {big, big, true},
      {big, big.substr(0, big.size() - 1) + "w", false},  // differs in its last piece
      {big, big + "v", false},                            // one byte longer
      {"abc", "abd", false},
  };
  for (const Case& c : cases) {
    put("a", c.a);
    put("b", c.b);
    auto same = sameFileContent(path("a"), path("b"));
    ASSERT_TRUE(same.ok()) << same.text();
    EXPECT_EQ(*same, c.same) << c.a.size() << " " << c.b.size();
  }
  EXPECT_EQ(sameFileContent(path("a"), path("missing")).text(),
            "open " + path("missing") + ": No such file or directory");
}

TEST_F(EntriesTest, AbsolutePathIsCleanAndKeepsLinks) {
  ASSERT_EQ(::symlink("/tmp", path("link").c_str()), 0);
  // The link is cancelled as text. Resolving it first would lead through /tmp to its parent and
  // give "/x".
  EXPECT_EQ(absolutePath(path("link/../x")).value(), path("x"));
  EXPECT_EQ(absolutePath("/a//b/./c").value(), "/a/b/c");
  auto relative = absolutePath("x/y");
  ASSERT_TRUE(relative.ok());
  // The middle depends on the current folder, so only the two ends are checked.
  EXPECT_EQ(relative->front(), '/');
  EXPECT_EQ(relative->substr(relative->size() - 4), "/x/y");
}

}  // namespace
}  // namespace vh::platform
