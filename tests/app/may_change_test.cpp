// The test before a run's first change that this process may change what the
// run will change: where a file or folder is refused, what the player reads,
// whether administrator rights are asked for (where the system can ask), what
// the answer leads to, and that nothing changed before.
#include <optional>
#include <vector>

#include "sample_game_test.h"
#include "sample_transcript.h"

namespace vh {
namespace {

using platform::Refusal;

// The system's administrator rights as a case sets them; the prompt's
// outcome is given, and each run it would start is noted.
class FakeElevation : public platform::Elevation {
 public:
  bool ask = true;
  bool isElevated = false;
  bool asked = false;
  Result<std::optional<int>> outcome = std::optional<int>(0);
  std::vector<std::string> startedFor;

  bool canAsk() override { return ask; }
  bool elevated() override { return isElevated; }
  bool askedBefore() override { return asked; }
  Result<std::optional<int>> runElevated(const std::string& gameDir) override {
    startedFor.push_back(gameDir);
    return outcome;
  }
};

// What the prompt comes to, in the order of `outcomes` below.
enum class Prompt { Accepted0, Accepted1, Declined, Failed };

const std::string& kHeader = test::kRunHeader;
const std::string& kBuilt = test::kSampleBuilt;
const std::string kRestoring =
    "\nThis game is already patched.\n"
    "Type R and press Enter to restore the original files, or just press Enter to quit: "
    "\nRestoring original files...\n";
const std::string kAsking =
    "\nThe game folder is protected. Windows will ask for your permission, then this program "
    "goes on in a new window.\n";

std::string stillRefused(const std::string& path) {
  return "\nERROR: " + path +
         " is protected.\nWindows did not let even an administrator change it: copy the game to "
         "a folder of your own and run this program there, or allow this program in your "
         "ransomware protection.\nNothing was changed.\n";
}

std::string notThisUser(const std::string& folder) {
  return "\nERROR: this user may not change the files in " + folder +
         ".\nRun this program as the user who owns the game folder.\nNothing was changed.\n";
}

std::string readOnlyDisk(const std::string& folder) {
  return "\nERROR: the files in " + folder +
         " can't be changed: they are on a read-only disk.\nCopy the game to a folder of your "
         "own and run this program there.\nNothing was changed.\n";
}

class MayChange : public test::SampleGameTest {
 protected:
  FakeElevation elevation;
};

// What a run ends with after its own lines.
enum class Says { Done, Asks, Declined, AskFailed, StillRefused, NotThisUser, ReadOnlyDisk };

// Every refusal kind, with administrator rights or without, asked for before
// or not, where the system can ask (Windows) and where it can't (POSIX), and
// each outcome of the prompt; for a patch run and a restore, refused at the
// game folder, at a folder inside it, or at a file. Each game folder also
// holds what an interrupted restore left of a backup it was removing, which
// the run removes first: a refusal, there too, leaves it in place.
TEST_F(MayChange, DecisionTable) {
  struct Case {
    bool restore;
    const char* op;       // "mayWriteIn" or "mayRemove"; "" refuses nothing
    const char* refused;  // relative to the game folder
    Refusal kind;
    bool canAsk, elevated, askedBefore;
    Prompt prompt;
    Says says;
    int status;
  };
  const char* backupFile = "VH-Multilingual-Backup/SAVE/NEWGAME.SAV";
  const char* removedBackup = "VH-Multilingual-Backup-Removed";
  const Case cases[] = {
      // Nothing refused: the run completes and asks nothing.
      {false, "", "", Refusal::None, true, false, false, Prompt::Declined, Says::Done, 0},
      {true, "", "", Refusal::None, true, false, false, Prompt::Declined, Says::Done, 0},
      // Windows without administrator rights: asked once; the elevated run's
      // status is the status.
      {false, "mayWriteIn", "", Refusal::Rights, true, false, false, Prompt::Accepted0, Says::Asks,
       0},
      {false, "mayRemove", "DATA/MAPS.DAT", Refusal::Rights, true, false, false, Prompt::Accepted1,
       Says::Asks, 1},
      {true, "mayWriteIn", "SCRIPT", Refusal::Rights, true, false, false, Prompt::Accepted0,
       Says::Asks, 0},
      {false, "mayWriteIn", "", Refusal::Rights, true, false, false, Prompt::Declined,
       Says::Declined, 1},
      {true, "mayRemove", backupFile, Refusal::Rights, true, false, false, Prompt::Declined,
       Says::Declined, 1},
      {false, "mayWriteIn", "", Refusal::Rights, true, false, false, Prompt::Failed,
       Says::AskFailed, 1},
      {true, "mayWriteIn", "", Refusal::Rights, true, false, false, Prompt::Failed, Says::AskFailed,
       1},
      // With administrator rights, or started by its own request: never asks.
      {false, "mayWriteIn", "", Refusal::Rights, true, true, false, Prompt::Accepted0,
       Says::StillRefused, 1},
      {false, "mayRemove", "DATA/MAPS.DAT", Refusal::Rights, true, false, true, Prompt::Accepted0,
       Says::StillRefused, 1},
      {true, "mayRemove", backupFile, Refusal::Rights, true, true, true, Prompt::Accepted0,
       Says::StillRefused, 1},
      // Read-only media: no administrator can help, so none is asked for.
      {false, "mayWriteIn", "DATA", Refusal::ReadOnly, true, false, false, Prompt::Accepted0,
       Says::StillRefused, 1},
      {true, "mayRemove", "VH.EXE", Refusal::ReadOnly, true, true, false, Prompt::Accepted0,
       Says::StillRefused, 1},
      // POSIX: nobody to ask; the folder is named, a refused file's folder too.
      {false, "mayWriteIn", "", Refusal::Rights, false, false, false, Prompt::Accepted0,
       Says::NotThisUser, 1},
      {false, "mayRemove", "DATA/MAPS.DAT", Refusal::Rights, false, true, false, Prompt::Accepted0,
       Says::NotThisUser, 1},
      {true, "mayWriteIn", "SCRIPT", Refusal::Rights, false, false, false, Prompt::Accepted0,
       Says::NotThisUser, 1},
      {true, "mayRemove", "VH.EXE", Refusal::ReadOnly, false, false, false, Prompt::Accepted0,
       Says::ReadOnlyDisk, 1},
      // The folder a removal of the backup left.
      {false, "mayWriteIn", removedBackup, Refusal::Rights, true, false, false, Prompt::Accepted0,
       Says::Asks, 0},
      {true, "mayWriteIn", removedBackup, Refusal::Rights, false, false, false, Prompt::Accepted0,
       Says::NotThisUser, 1},
  };
  const Result<std::optional<int>> outcomes[] = {std::optional<int>(0), std::optional<int>(1),
                                                 std::optional<int>(),
                                                 Error{"run patcher.exe: no shell"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.restore ? "restore, " : "patch, ") + c.op + " " + c.refused +
                 (c.canAsk ? ", can ask" : ", can't ask") + (c.elevated ? ", elevated" : "") +
                 (c.askedBefore ? ", asked before" : "") + ", prompt " +
                 std::to_string(static_cast<int>(c.prompt)));
    freshGame(c.restore);
    test::writeTree(temp.path(), {{std::string(removedBackup) + "/DATA/FONTS.DAT", "a copy"}});
    const test::Tree before = test::readTree(temp.path());
    const std::string refused = path(c.refused);
    const std::string op = c.op;
    faulty.refusal = c.kind;
    failOn(op, refused);
    elevation = FakeElevation();
    elevation.ask = c.canAsk;
    elevation.isElevated = c.elevated;
    elevation.asked = c.askedBefore;
    elevation.outcome = outcomes[static_cast<int>(c.prompt)];

    const auto [status, output] = run("R\n", elevation);
    const std::string start = kHeader + game + "\n" + (c.restore ? kRestoring : kBuilt);
    ASSERT_EQ(output.substr(0, start.size()), start) << output;
    const std::string end = output.substr(start.size());
    EXPECT_EQ(status, c.status) << output;
    const std::string folder = op == "mayRemove" ? platform::dirPart(refused) : refused;
    switch (c.says) {
      case Says::Done:
        EXPECT_NE(end.find("Done."), std::string::npos) << output;
        continue;
      case Says::Asks:
        EXPECT_EQ(end, kAsking);
        break;
      case Says::Declined:
        EXPECT_EQ(end, kAsking +
                           "\nERROR: you did not allow this program to change the game "
                           "folder.\nNothing was changed.\n");
        break;
      case Says::AskFailed:
        EXPECT_EQ(end, kAsking +
                           "\nERROR: could not ask Windows for permission: run patcher.exe: no "
                           "shell\nNothing was changed.\n");
        break;
      case Says::StillRefused:
        EXPECT_EQ(end, stillRefused(refused));
        break;
      case Says::NotThisUser:
        EXPECT_EQ(end, notThisUser(folder));
        break;
      case Says::ReadOnlyDisk:
        EXPECT_EQ(end, readOnlyDisk(folder));
        break;
    }
    const bool asked =
        c.says == Says::Asks || c.says == Says::Declined || c.says == Says::AskFailed;
    ASSERT_EQ(elevation.startedFor.size(), asked ? 1u : 0u);
    if (asked) {
      EXPECT_EQ(elevation.startedFor[0], *platform::absolutePath(game));
    }
    EXPECT_TRUE(test::readTree(temp.path()) == before);
  }
}

}  // namespace
}  // namespace vh
