// The payload folder is staged beside its place and renamed into it: whatever
// operation of the writer fails, no file of the payload is left in the out
// folder or beside it. (An empty out folder is removed before the rename, so
// a failed rename leaves it absent: it held nothing.)
#include "release/payload_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "faulty_file_system.h"
#include "tree.h"

namespace fs = std::filesystem;

namespace vh::release {
namespace {

std::vector<PayloadFile> someFiles() {
  auto bytes = [](std::string_view text) { return Bytes(text.begin(), text.end()); };
  return {{"manifest.json", bytes("[]\n")},
          {"VH.EXE.bsdiff", bytes("BSDIFF40 and more")},
          {"docs/MANUAL.txt", bytes("manual")},
          {"VH-Multilingual-Patch", bytes("program"), true}};
}

TEST(PayloadWriter, EveryFailedOperationLeavesTheOutFolderAsItWas) {
  for (const bool outExists : {false, true}) {
    SCOPED_TRACE(outExists ? "empty out folder there" : "no out folder");
    auto start = [&](const test::TempDir& dir) {
      if (outExists) fs::create_directory(dir.path() / "out");
      return test::readTree(dir.path());
    };
    int operations = 0;
    {
      test::TempDir dir;
      start(dir);
      test::FaultyFileSystem counting(platform::realFileSystem());
      counting.flushes = false;
      ASSERT_TRUE(writePayloadFolder(counting, someFiles(), (dir.path() / "out").string()));
      operations = counting.count();
      const test::Tree written = test::readTree(dir.path() / "out");
      EXPECT_EQ(written.at("VH.EXE.bsdiff"), "BSDIFF40 and more");
      EXPECT_EQ(written.at("docs/MANUAL.txt"), "manual");
      EXPECT_FALSE(fs::exists(dir.path() / "out.partial"));
    }
    ASSERT_GT(operations, 5);
    for (int n = 1; n <= operations; ++n) {
      SCOPED_TRACE("failed operation " + std::to_string(n));
      test::TempDir dir;
      const test::Tree before = start(dir);
      test::FaultyFileSystem faulty(platform::realFileSystem());
      faulty.flushes = false;
      faulty.failOnce(n);
      Status written = writePayloadFolder(faulty, someFiles(), (dir.path() / "out").string());
      EXPECT_FALSE(written);
      test::Tree after = test::readTree(dir.path());
      if (outExists) after.emplace("out/", "");
      EXPECT_EQ(after, before) << test::describeDifference(before, after);
    }
  }
}

}  // namespace
}  // namespace vh::release
