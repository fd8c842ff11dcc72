// Folder entries with their kinds, scratch folders and running programs
// through the Win32 back-end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "temp_folder.h"

namespace vh::platform::win32 {
namespace {

using ::testing::StartsWith;

using EntriesTest = TempFolderTest;

// The system folder's command interpreter, which every Windows (and Wine) has.
std::string commandInterpreter() {
  wchar_t system[MAX_PATH + 1];
  const UINT len = GetSystemDirectoryW(system, MAX_PATH + 1);
  return toUtf8(std::wstring_view(system, len)) + "\\cmd.exe";
}

TEST_F(EntriesTest, ListsFilesAndFoldersWithSizes) {
  put("b.dat", "12345");
  ASSERT_TRUE(fs().makeDirs(path("a folder")).ok());
  put("\xC3\xA9t\xC3\xA9.txt", "");
  auto entries = listEntries(dir_);
  ASSERT_TRUE(entries.ok()) << entries.text();
  ASSERT_EQ(entries->size(), 3u);
  EXPECT_EQ((*entries)[0].name, "a folder");
  EXPECT_EQ((*entries)[0].kind, EntryKind::Folder);
  EXPECT_EQ((*entries)[1].name, "b.dat");
  EXPECT_EQ((*entries)[1].kind, EntryKind::File);
  EXPECT_EQ((*entries)[1].size, 5u);
  EXPECT_EQ((*entries)[2].name, "\xC3\xA9t\xC3\xA9.txt");
  EXPECT_EQ(entryKind(path("b.dat")), EntryKind::File);
  EXPECT_EQ(entryKind(path("a folder")), EntryKind::Folder);
  EXPECT_EQ(entryKind(path("missing")), std::nullopt);
  EXPECT_THAT(listEntries(path("missing")).text(), StartsWith("open " + path("missing") + ": "));
}

// A symbolic link to a folder is a link, never the folder it names.
// Skipped where the system can't make links (Wine before 9, or Windows
// without the right or developer mode).
TEST_F(EntriesTest, FolderLinkIsALink) {
  ASSERT_TRUE(fs().makeDirs(path("target")).ok());
  if (!makeFolderLink("link", "target")) {
    GTEST_SKIP() << "this system makes no directory symbolic links";
  }
  EXPECT_EQ(entryKind(path("link")), EntryKind::Link);
  auto entries = listEntries(dir_);
  ASSERT_TRUE(entries.ok()) << entries.text();
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[0].kind, EntryKind::Link);
}

TEST_F(EntriesTest, CopiesAFileOverAnother) {
  put("from", std::string(100000, 'x') + "end");
  put("to", "a longer file that the copy replaces, and much longer than this");
  const Status copied = copyFile(path("from"), path("to"));
  ASSERT_TRUE(copied.ok()) << copied.text();
  EXPECT_EQ(get("to"), std::string(100000, 'x') + "end");
  EXPECT_THAT(copyFile(path("missing"), path("to")).text(),
              StartsWith("copy " + path("missing") + " " + path("to") + ": "));
}

TEST_F(EntriesTest, ComparesFiles) {
  put("a", std::string(100000, 'x') + "end");
  put("b", std::string(100000, 'x') + "end");
  put("c", std::string(100000, 'x') + "enD");
  EXPECT_EQ(sameFileContent(path("a"), path("b")).value(), true);
  EXPECT_EQ(sameFileContent(path("a"), path("c")).value(), false);
  EXPECT_THAT(sameFileContent(path("a"), path("missing")).text(),
              StartsWith("open " + path("missing") + ": "));
}

TEST_F(EntriesTest, ScratchFolderIsNewUnderTmpdir) {
  const std::optional<std::string> old = getEnv("TMPDIR");
  ASSERT_TRUE(SetEnvironmentVariableW(L"TMPDIR", toWide(dir_).c_str()));
  auto first = makeScratchFolder("vh-test", 0);
  auto second = makeScratchFolder("vh-test", 0);
  SetEnvironmentVariableW(L"TMPDIR", old ? toWide(*old).c_str() : nullptr);
  ASSERT_TRUE(first.ok()) << first.text();
  ASSERT_TRUE(second.ok()) << second.text();
  EXPECT_NE(*first, *second);
  EXPECT_THAT(*first, StartsWith(path("vh-test-")));
  EXPECT_EQ(entryKind(*first), EntryKind::Folder);
}

// The program gets its arguments, input and environment, and its output
// and status come back; the transcript's folder has spaces and non-ASCII
// letters in its name.
TEST_F(EntriesTest, RunsAProgramWithInputAndEnvironment) {
  ProgramRun run;
  run.argv = {commandInterpreter(), "/v:on", "/c",
              "set /p LINE=& echo !LINE! %VH_TEST_VALUE%& exit 3"};
  run.input = "hello\r\n";
  run.env = {{"VH_TEST_VALUE", "two words"}};
  run.transcript = path("transcript");
  auto result = runProgram(run);
  ASSERT_TRUE(result.ok()) << result.text();
  EXPECT_EQ(result->output, "hello two words\r\n");
  EXPECT_EQ(result->status, 3);

  run.argv = {path("missing.exe")};
  EXPECT_THAT(runProgram(run).text(), StartsWith("run " + path("missing.exe") + ": "));
}

}  // namespace
}  // namespace vh::platform::win32
