// Whatever operation fails during a patch or a restore, and wherever the run
// stops, the game folder ends up unchanged, fully patched, or recognised as
// partly patched, and answering R then gives back the original game.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/run.h"
#include "faulty_file_system.h"
#include "sample_payload.h"
#include "string_console.h"
#include "tree.h"

namespace fs = std::filesystem;

namespace vh {
namespace {

const std::string kBackup = "VH-Multilingual-Backup/";

struct Outcome {
  int status;
  std::string output;
};

Outcome runOnce(platform::FileSystem& fs, const payload::Store& store, const std::string& gameDir,
                const std::string& input) {
  test::StringConsole console(input);
  Session session(fs, console, store, /*noPause=*/true);
  int status = runPatcher(session, {"patcher", gameDir},
                          [] { return Result<std::string>(Error{"unused"}); });
  return {status, console.output};
}

test::Tree withoutBackup(test::Tree tree) {
  std::erase_if(tree, [](const auto& item) { return item.first.rfind(kBackup, 0) == 0; });
  return tree;
}

class FaultInjection : public ::testing::Test {
 protected:
  test::SamplePayload payload;
  test::Tree original = test::readTree(test::sampleDir() / "original");
  test::Tree patched;

  void SetUp() override {
    test::TempDir dir;
    test::copyTree(test::sampleDir() / "original", dir.path());
    ASSERT_EQ(runOnce(platform::realFileSystem(), payload.store(), dir.str(), "").status, 0);
    patched = test::readTree(dir.path());
  }

  // Runs once with the faulty file system set up by `inject`, from a folder
  // holding `start`; gives the number of operations a run takes when nothing
  // is injected.
  int countOperations(const test::Tree& start, const std::string& input) {
    test::TempDir dir;
    test::writeTree(dir.path(), start);
    test::FaultyFileSystem faulty(platform::realFileSystem());
    faulty.flushes = false;
    runOnce(faulty, payload.store(), dir.str(), input);
    return faulty.count();
  }

  // After an interrupted run the folder is the original game (a partial
  // backup folder aside), the patched game, or partly patched; R must then
  // bring back the original.
  void expectRecoverable(const fs::path& game, const std::string& trace) {
    SCOPED_TRACE(trace);
    test::Tree after = test::readTree(game);
    if (withoutBackup(after) == original) return;
    Outcome again = runOnce(platform::realFileSystem(), payload.store(), game.string(), "R\n");
    const bool offered = again.output.find("This game is already patched.") != std::string::npos ||
                         again.output.find("This game is only partly patched") != std::string::npos;
    EXPECT_TRUE(offered) << again.output << test::describeDifference(patched, after);
    EXPECT_EQ(again.status, 0) << again.output;
    test::Tree restored = test::readTree(game);
    EXPECT_TRUE(restored == original) << test::describeDifference(original, restored);
  }

  void sweep(const test::Tree& start, const std::string& input) {
    const int operations = countOperations(start, input);
    ASSERT_GT(operations, 20);
    for (int n = 1; n <= operations; ++n) {
      for (bool kill : {false, true}) {
        test::TempDir dir;
        test::writeTree(dir.path(), start);
        test::FaultyFileSystem faulty(platform::realFileSystem());
        faulty.flushes = false;
        kill ? faulty.killAt(n) : faulty.failOnce(n);
        Outcome outcome = runOnce(faulty, payload.store(), dir.str(), input);
        expectRecoverable(dir.path(), (kill ? "stopped at operation " : "failed operation ") +
                                          std::to_string(n) + "\n" + outcome.output);
        if (HasFailure()) return;
      }
    }
  }
};

TEST_F(FaultInjection, PatchRun) { sweep(original, ""); }

TEST_F(FaultInjection, RestoreRun) { sweep(patched, "R\n"); }

}  // namespace
}  // namespace vh
