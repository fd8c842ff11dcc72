// What the Win32 back-end tells a run about the changes it will make: which
// refusals are a lack of rights, that a probe leaves nothing behind, that a
// held or read-only file is no refusal; and the elevated run: its mark on
// the command line, its parameters, and what a request to start it came to.
#include "platform/win32/may_change.h"

#include <gtest/gtest.h>

#include "platform/win32/elevation.h"
#include "temp_folder.h"

namespace vh::platform::win32 {
namespace {

TEST(MayChangeDecision, OnlyALackOfRightsOrReadOnlyMediaIsARefusal) {
  struct Case {
    DWORD error;
    bool held;
    Refusal refusal;
  };
  const Case cases[] = {
      {ERROR_ACCESS_DENIED, false, Refusal::Rights},
      {ERROR_ACCESS_DENIED, true, Refusal::None},  // another program holds it
      {ERROR_WRITE_PROTECT, false, Refusal::ReadOnly},
      {ERROR_SHARING_VIOLATION, false, Refusal::None},
      {ERROR_LOCK_VIOLATION, false, Refusal::None},
      {ERROR_FILE_NOT_FOUND, false, Refusal::None},
      {ERROR_PATH_NOT_FOUND, false, Refusal::None},
      {ERROR_FILE_EXISTS, false, Refusal::None},
      {ERROR_DISK_FULL, false, Refusal::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusalOf(c.error, c.held), c.refusal)
        << "error " << c.error << (c.held ? ", held" : "");
  }
}

class MayChangeTest : public TempFolderTest {};

TEST_F(MayChangeTest, ProbeLeavesNothingBehind) {
  put("VH.EXE", "game");
  EXPECT_EQ(fs().mayWriteIn(dir_), Refusal::None);
  auto names = fs().listDir(dir_);
  ASSERT_TRUE(names.ok()) << names.text();
  EXPECT_EQ(*names, std::vector<std::string>{"VH.EXE"});
  // A folder that is not there refuses nothing: the run meets it as it goes.
  EXPECT_EQ(fs().mayWriteIn(path("missing")), Refusal::None);
}

TEST_F(MayChangeTest, HeldReadOnlyOrMissingFilesAreNoRefusal) {
  put("read-only", "x");
  ASSERT_TRUE(SetFileAttributesW(toWide(path("read-only")).c_str(), FILE_ATTRIBUTE_READONLY));
  put("kept", "x");
  // Held as the running game holds its executable: deletion not shared.
  FileHandle kept(CreateFileW(toWide(path("kept")).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(kept.valid());
  ASSERT_TRUE(fs().makeDirs(path("folder")).ok());
  for (const char* name : {"read-only", "kept", "folder", "missing"}) {
    EXPECT_EQ(fs().mayRemove(path(name)), Refusal::None) << name;
  }
  EXPECT_TRUE(fs().inUse(path("kept")));
  ASSERT_TRUE(SetFileAttributesW(toWide(path("read-only")).c_str(), FILE_ATTRIBUTE_NORMAL));
}

// The marker comes off the front of the command line only; it is never
// taken for the game folder, and a run without it has not asked before.
TEST(ElevatedRun, MarkerComesOffTheFrontOnly) {
  using Args = std::vector<std::string>;
  const std::string marker(kElevatedRunMarker);
  struct Case {
    Args given;
    Args taken;
  };
  const Case unmarked[] = {
      {{"patcher.exe"}, {"patcher.exe"}},
      {{"patcher.exe", "C:\\Games\\Varnholt"}, {"patcher.exe", "C:\\Games\\Varnholt"}},
      {{"patcher.exe", "C:\\Games\\Varnholt", marker},
       {"patcher.exe", "C:\\Games\\Varnholt", marker}},
      {{"patcher.exe", marker + " "}, {"patcher.exe", marker + " "}},
  };
  for (const Case& c : unmarked) {
    Args args = c.given;
    takeElevatedRunMarker(args);
    EXPECT_EQ(args, c.taken);
  }
  EXPECT_FALSE(realElevation().askedBefore());
  const Case marked[] = {
      {{"patcher.exe", marker}, {"patcher.exe"}},
      {{"patcher.exe", marker, "C:\\Program Files (x86)\\Varnholt"},
       {"patcher.exe", "C:\\Program Files (x86)\\Varnholt"}},
      {{"patcher.exe", marker, marker}, {"patcher.exe", marker}},
  };
  for (const Case& c : marked) {
    Args args = c.given;
    takeElevatedRunMarker(args);
    EXPECT_EQ(args, c.taken);
  }
  EXPECT_TRUE(realElevation().askedBefore());
}

TEST(ElevatedRun, ParametersAreTheMarkerAndTheGameFolder) {
  const std::string marker(kElevatedRunMarker);
  struct Case {
    const char* gameDir;
    std::string parameters;
  };
  const Case cases[] = {
      {"C:\\Games\\Varnholt", marker + " C:\\Games\\Varnholt"},
      {"C:\\", marker + " C:\\"},
      {"C:\\Program Files (x86)\\Varnholt", marker + " \"C:\\Program Files (x86)\\Varnholt\""},
      {"C:\\Program Files\\", marker + " \"C:\\Program Files\\\\\""},
      {"\\\\server\\share\\Old Games", marker + " \"\\\\server\\share\\Old Games\""},
  };
  for (const Case& c : cases) EXPECT_EQ(elevatedRunParameters(c.gameDir), c.parameters);
}

TEST(ElevatedRun, OutcomeOfTheRequest) {
  auto ran = elevatedRunOutcome(ERROR_SUCCESS, 1, "C:\\p.exe");
  ASSERT_TRUE(ran.ok());
  EXPECT_EQ(*ran, std::optional<int>(1));
  ran = elevatedRunOutcome(ERROR_SUCCESS, 0, "C:\\p.exe");
  ASSERT_TRUE(ran.ok());
  EXPECT_EQ(*ran, std::optional<int>(0));
  // The user chose No on the prompt.
  ran = elevatedRunOutcome(ERROR_CANCELLED, 0, "C:\\p.exe");
  ASSERT_TRUE(ran.ok());
  EXPECT_EQ(*ran, std::nullopt);
  ran = elevatedRunOutcome(ERROR_FILE_NOT_FOUND, 0, "C:\\p.exe");
  ASSERT_FALSE(ran.ok());
  EXPECT_EQ(ran.text().rfind("run C:\\p.exe: ", 0), 0u) << ran.text();
}

}  // namespace
}  // namespace vh::platform::win32
