// Runs of the patcher on a copy of the sample game in a temporary folder,
// through a file system that fails where a test says.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "app/run.h"
#include "faulty_file_system.h"
#include "platform/path.h"
#include "sample_payload.h"
#include "string_console.h"
#include "tree.h"

namespace vh::test {

class SampleGameTest : public ::testing::Test {
 protected:
  SamplePayload payload;
  TempDir temp;
  FaultyFileSystem faulty{platform::realFileSystem()};
  std::string game = temp.str();

  void SetUp() override { copyTree(sampleDir() / "original", temp.path()); }

  /// A path under the game folder ("" for the folder itself).
  std::string path(const std::string& relative) {
    return relative.empty() ? game : platform::joinPath(game, platform::fromSlash(relative));
  }

  /// Fails every operation of one kind on one path.
  void failOn(const std::string& op, const std::string& target) {
    faulty.failIf = [=](const std::string& o, const std::string& p) {
      return o == op && p == target;
    };
  }

  /// Lays the original game afresh, nothing failing, and patches it when
  /// `patched`; gives the folder's tree.
  Tree freshGame(bool patched) {
    faulty.failIf = nullptr;
    std::filesystem::remove_all(temp.path());
    copyTree(sampleDir() / "original", temp.path());
    if (patched) {
      EXPECT_EQ(run("").first, 0);
    }
    return readTree(temp.path());
  }

  /// One run with `input` as standard input, without the closing pause.
  std::pair<int, std::string> run(const std::string& input,
                                  platform::Elevation& elevation = platform::realElevation()) {
    StringConsole console(input);
    Session session(faulty, console, payload.store(), /*noPause=*/true, elevation);
    int status =
        runPatcher(session, {"patcher", game}, [] { return Result<std::string>(Error{"unused"}); });
    return {status, console.output};
  }
};

}  // namespace vh::test
