// Files another program holds: which refusals are waited on, how a held file
// is told from a permission refusal, and the file system's operations
// meeting a handle that is let go of after a moment, or kept.
#include "platform/win32/busy_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/win32/system_message.h"
#include "temp_folder.h"

namespace vh::platform::win32 {
namespace {

TEST(BusyFileDecision, OnlyAHolderIsWaitedOut) {
  struct Case {
    DWORD error;
    bool held;  // what the look at the file found
    bool waited;
  };
  const Case cases[] = {
      {ERROR_SHARING_VIOLATION, false, true},
      {ERROR_LOCK_VIOLATION, false, true},
      {ERROR_ACCESS_DENIED, true, true},  // held, or being deleted
      {ERROR_DELETE_PENDING, true, true},
      {ERROR_ACCESS_DENIED, false, false},  // a real permission refusal
      {ERROR_FILE_NOT_FOUND, false, false},
      {ERROR_PATH_NOT_FOUND, false, false},
      {ERROR_FILE_EXISTS, false, false},
      {ERROR_DISK_FULL, false, false},
      {ERROR_WRITE_PROTECT, false, false},
      {ERROR_DIR_NOT_EMPTY, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(worthRetrying(c.error, c.held), c.waited)
        << "error " << c.error << (c.held ? ", held" : "");
  }
}

TEST(BusyFileDecision, WaitsGrowAndLastAboutFiveSeconds) {
  DWORD total = 0, previous = 0;
  for (DWORD wait : kBusyWaits) {
    EXPECT_GE(wait, previous);
    previous = wait;
    total += wait;
  }
  EXPECT_GE(total, 4500u);
  EXPECT_LE(total, 5500u);
}

// How a virus scanner and a search indexer share a file they hold.
constexpr DWORD kScanner = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kIndexer = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class BusyFileTest : public TempFolderTest {
 protected:
  // Opens a file as another program would, sharing `share`.
  HANDLE open(const std::string& name, DWORD share) {
    return CreateFileW(toWide(path(name)).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  // Closes a handle after `ms` milliseconds, from another thread.
  void letGoAfter(HANDLE handle, DWORD ms) {
    releaser_ = std::thread([=] {
      Sleep(ms);
      CloseHandle(handle);
    });
  }

  void TearDown() override {
    if (releaser_.joinable()) releaser_.join();
    TempFolderTest::TearDown();
  }

  std::thread releaser_;
};

// Wine shows a file whose deletion is pending as an ordinary file, so only
// Windows can show that such a file counts as held.
TEST_F(BusyFileTest, HeldIsToldFromOtherStates) {
  put("scanned", "x");
  put("indexed", "x");
  put("plain", "x");
  put("read-only", "x");
  ASSERT_TRUE(SetFileAttributesW(toWide(path("read-only")).c_str(), FILE_ATTRIBUTE_READONLY));
  HANDLE scanned = open("scanned", kScanner);
  HANDLE indexed = open("indexed", kIndexer);
  ASSERT_NE(scanned, INVALID_HANDLE_VALUE);
  ASSERT_NE(indexed, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(heldByAnotherProgram(toWide(path("scanned"))));
  EXPECT_FALSE(heldByAnotherProgram(toWide(path("indexed"))));
  EXPECT_FALSE(heldByAnotherProgram(toWide(path("plain"))));
  EXPECT_FALSE(heldByAnotherProgram(toWide(path("read-only"))));
  EXPECT_FALSE(heldByAnotherProgram(toWide(path("missing"))));
  CloseHandle(scanned);
  CloseHandle(indexed);
}

// Each operation meets a handle that is closed 300 ms later and succeeds.
TEST_F(BusyFileTest, OperationsWaitOutAShortHold) {
  struct Case {
    const char* what;
    const char* held;
    DWORD share;
    std::function<Status()> operation;
    const char* gone;     // no longer there afterwards
    const char* content;  // "new" afterwards, unless null
  };
  const Case cases[] = {
      {"remove, scanner", "a", kScanner, [&] { return fs().remove(path("a")); }, "a", nullptr},
      {"remove, indexer", "a", kIndexer, [&] { return fs().remove(path("a")); }, "a", nullptr},
      {"rename over, scanner", "a", kScanner,
       [&] { return fs().rename(path("a.vhtmp"), path("a")); }, "a.vhtmp", "a"},
      {"rename from, scanner", "a.vhtmp", kScanner,
       [&] { return fs().rename(path("a.vhtmp"), path("a")); }, "a.vhtmp", "a"},
      {"exclusive create, scanner", "a.vhtmp", kScanner,
       [&] {
         Status removed = fs().remove(path("a.vhtmp"));
         if (!removed) return removed;
         return fs().writeFile(path("a.vhtmp"), asBytes("new"), {.exclusive = true});
       },
       nullptr, "a.vhtmp"},
      {"tree removal, indexer", "tree\\b", kIndexer, [&] { return fs().removeTree(path("tree")); },
       "tree", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fs().makeDirs(path("tree")).ok());
    put("a", "old");
    put("a.vhtmp", "new");
    put("tree\\b", "old");
    HANDLE held = open(c.held, c.share);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    letGoAfter(held, 300);
    const Status done = c.operation();
    EXPECT_TRUE(done.ok()) << done.text();
    // Before the holder's thread ends, so that a name whose deletion is
    // still pending shows.
    if (c.gone) {
      EXPECT_EQ(attributes(c.gone), INVALID_FILE_ATTRIBUTES);
    }
    if (c.content) {
      EXPECT_EQ(get(c.content), "new");
    }
    releaser_.join();
    ASSERT_TRUE(fs().removeTree(path("tree")).ok());
  }
}

// A name that an indexer keeps after its removal, longer than the waits, is
// that removal's failure, not a success that a folder removal or a new file
// of that name would meet later. Windows 10 and later remove the name at
// once (POSIX semantics), which is a success.
TEST_F(BusyFileTest, NameKeptAfterRemovalBeyondTheWaitsIsAFailure) {
  put("indexed", "x");
  HANDLE indexed = open("indexed", kIndexer);
  ASSERT_NE(indexed, INVALID_HANDLE_VALUE);
  const Status removed = fs().remove(path("indexed"));
  const DWORD left = attributes("indexed");
  CloseHandle(indexed);
  if (removed.ok()) {
    EXPECT_EQ(left, INVALID_FILE_ATTRIBUTES);
  } else {
    EXPECT_EQ(removed.text(),
              "remove " + path("indexed") + ": " + systemMessage(ERROR_DELETE_PENDING));
  }
}

// A file in use is one that a holder that refuses to share keeps beyond the
// waits; one let go of within them, a read-only one, an indexer's and a
// missing one are not.
TEST_F(BusyFileTest, InUseOnlyWhileHeldWithoutSharing) {
  put("scanned", "x");
  put("indexed", "x");
  put("read-only", "x");
  put("kept", "x");
  ASSERT_TRUE(SetFileAttributesW(toWide(path("read-only")).c_str(), FILE_ATTRIBUTE_READONLY));
  HANDLE indexed = open("indexed", kIndexer);
  HANDLE kept = open("kept", kScanner);
  HANDLE scanned = open("scanned", kScanner);
  letGoAfter(scanned, 300);
  EXPECT_FALSE(fs().inUse(path("scanned")));
  EXPECT_FALSE(fs().inUse(path("indexed")));
  EXPECT_FALSE(fs().inUse(path("read-only")));
  EXPECT_FALSE(fs().inUse(path("missing")));
  EXPECT_TRUE(fs().inUse(path("kept")));
  // After the last try, the error is worded as it always was.
  const Status removed = fs().remove(path("kept"));
  EXPECT_EQ(removed.text(),
            "remove " + path("kept") + ": " + systemMessage(ERROR_SHARING_VIOLATION));
  CloseHandle(kept);
  CloseHandle(indexed);
}

}  // namespace
}  // namespace vh::platform::win32
