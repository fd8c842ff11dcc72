// Replacing a file in one step, and flushing a folder: how each answer of
// Windows is taken, and the replace meeting read-only targets and programs
// that hold the source or the target, in each way the file system may offer.
#include "platform/win32/replace_file.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "platform/win32/folder_flush.h"
#include "platform/win32/system_message.h"
#include "temp_folder.h"

namespace vh::platform::win32 {
namespace {

TEST(ReplaceDecision, OneStepReplaceThatIsNotOfferedBecomesAMove) {
  struct Case {
    DWORD error;
    AfterOneStep then;
  };
  const Case cases[] = {
      {ERROR_SUCCESS, AfterOneStep::Done},
      {ERROR_INVALID_PARAMETER, AfterOneStep::Move},  // Windows before 10 1809, Wine
      {ERROR_NOT_SUPPORTED, AfterOneStep::Move},      // FAT32, exFAT
      {ERROR_INVALID_FUNCTION, AfterOneStep::Move},   // a network share
      {ERROR_CALL_NOT_IMPLEMENTED, AfterOneStep::Move},
      {ERROR_SHARING_VIOLATION, AfterOneStep::Refused},  // a holder: waited for
      {ERROR_ACCESS_DENIED, AfterOneStep::Refused},
      {ERROR_FILE_NOT_FOUND, AfterOneStep::Refused},
      {ERROR_NOT_SAME_DEVICE, AfterOneStep::Refused},
      {ERROR_DISK_FULL, AfterOneStep::Refused},
      {ERROR_WRITE_PROTECT, AfterOneStep::Refused},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(afterOneStep(c.error), c.then) << "error " << c.error;
  }
}

TEST(ReplaceDecision, RenameWaitsGrowAndLastAboutThirtySeconds) {
  DWORD total = 0, previous = 0;
  for (DWORD wait : kRenameWaits) {
    EXPECT_GE(wait, previous);
    EXPECT_LE(wait, 1000u);
    previous = wait;
    total += wait;
  }
  EXPECT_GE(total, 28000u);
  EXPECT_LE(total, 32000u);
}

TEST(FolderFlushDecision, ARefusalIsNoFailure) {
  struct Case {
    DWORD error;  // from opening the folder for writing, or from the flush
    bool refused;
  };
  const Case cases[] = {
      {ERROR_ACCESS_DENIED, true},  // no right to write the folder
      {ERROR_SHARING_VIOLATION, true},
      {ERROR_WRITE_PROTECT, true},
      {ERROR_INVALID_FUNCTION, true},  // a file system that flushes no folder
      {ERROR_INVALID_PARAMETER, true},
      {ERROR_NOT_SUPPORTED, true},
      {ERROR_CALL_NOT_IMPLEMENTED, true},
      {ERROR_FILE_NOT_FOUND, false},
      {ERROR_PATH_NOT_FOUND, false},
      {ERROR_GEN_FAILURE, false},  // the device failed: the flush did not happen
      {ERROR_WRITE_FAULT, false},
      {ERROR_NOT_READY, false},
      {ERROR_DISK_FULL, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(folderFlushRefused(c.error), c.refused) << "error " << c.error;
  }
}

class ReplaceFileTest : public TempFolderTest {
 protected:
  HANDLE open(const std::string& name, DWORD share) {
    return CreateFileW(toWide(path(name)).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  std::wstring wide(const std::string& name) const { return toWide(path(name)); }
};

// How a virus scanner and a search indexer share a file they hold.
constexpr DWORD kScanner = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kIndexer = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Waits short enough for a test, long enough for a hold of 300 ms.
constexpr std::array<DWORD, 8> kTestWaits = {15, 30, 60, 120, 250, 500, 500, 500};

// Each case, with the one-step way tried first (a move where the system
// doesn't offer it: Wine, FAT) and with a move from the start: the new
// content replaces the old, or, when a holder keeps the source beyond the
// waits, the old file stays as it was, read-only mark included, and the new
// content waits in the source.
TEST_F(ReplaceFileTest, EveryWayReplacesOrLeavesTheOldFile) {
  struct Case {
    const char* what;
    bool oldFile;
    bool readOnly;
    const char* held;  // "new" or "old", or null
    DWORD share;
    DWORD letGoAfter;  // ms, or INFINITE: beyond the waits
    bool replaced;
  };
  const Case cases[] = {
      {"no old file", false, false, nullptr, 0, 0, true},
      {"plain old file", true, false, nullptr, 0, 0, true},
      {"read-only old file", true, true, nullptr, 0, 0, true},
      {"old file, scanner for a moment", true, false, "old", kScanner, 300, true},
      {"old file, indexer for a moment", true, false, "old", kIndexer, 300, true},
      {"read-only old file, scanner for a moment", true, true, "old", kScanner, 300, true},
      {"new file, scanner for a moment", true, false, "new", kScanner, 300, true},
      {"new file, scanner beyond the waits", true, false, "new", kScanner, INFINITE, false},
      {"read-only old file, new file kept", true, true, "new", kScanner, INFINITE, false},
      {"old file kept by a scanner", true, false, "old", kScanner, INFINITE, false},
  };
  for (ReplaceWay way : {ReplaceWay::OneStep, ReplaceWay::Move}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (way == ReplaceWay::Move ? ", move" : ", one step"));
      ASSERT_TRUE(fs().removeTree(path("old")).ok());
      put("new", "new");
      if (c.oldFile) put("old", "old");
      if (c.readOnly) {
        ASSERT_TRUE(SetFileAttributesW(wide("old").c_str(), FILE_ATTRIBUTE_READONLY));
      }
      HANDLE held = c.held ? open(c.held, c.share) : INVALID_HANDLE_VALUE;
      std::thread releaser;
      if (c.held) {
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        if (c.letGoAfter != INFINITE) {
          releaser = std::thread([=] {
            Sleep(c.letGoAfter);
            CloseHandle(held);
          });
        }
      }
      const DWORD error = replaceFile(wide("new"), wide("old"), kTestWaits, way);
      if (releaser.joinable()) releaser.join();
      if (c.held && c.letGoAfter == INFINITE) CloseHandle(held);
      if (c.replaced) {
        EXPECT_EQ(error, DWORD{ERROR_SUCCESS}) << systemMessage(error);
        EXPECT_EQ(get("old"), "new");
        EXPECT_EQ(attributes("new"), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(attributes("old") & FILE_ATTRIBUTE_READONLY, 0u);
      } else {
        EXPECT_NE(error, DWORD{ERROR_SUCCESS});
        EXPECT_EQ(get("old"), "old");
        EXPECT_EQ(get("new"), "new");
        EXPECT_EQ((attributes("old") & FILE_ATTRIBUTE_READONLY) != 0, c.readOnly);
      }
      SetFileAttributesW(wide("old").c_str(), FILE_ATTRIBUTE_NORMAL);
      ASSERT_TRUE(fs().removeTree(path("new")).ok());
    }
  }
}

// A folder is flushed, or Windows declines; a folder that isn't there is an
// error of the open.
TEST_F(ReplaceFileTest, FolderFlush) {
  EXPECT_TRUE(flushFolder(dir_).ok());
  const Status missing = flushFolder(path("missing"));
  EXPECT_EQ(missing.text().rfind("open " + path("missing") + ": ", 0), 0u) << missing.text();
}

}  // namespace
}  // namespace vh::platform::win32
