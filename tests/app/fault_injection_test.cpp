// Whatever operation fails during a patch, an update or a restore, and
// wherever the run stops, the game folder ends up unchanged, fully patched,
// or recognised as the original under a patch, and answering R then gives
// back the original game. A run that finds a backup folder leaves it whole
// under its own name, or none of it there: what a restore stopped removing
// lies under another name, which one more run removes before it patches. The same holds when the
// disk runs out of room, with no more room for the restore than the failed run left, and when the
// power is cut, whatever of the run's unsynced work the disk then holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "app/run.h"
#include "faulty_file_system.h"
#include "sample_payload.h"
#include "string_console.h"
#include "tree.h"

namespace fs = std::filesystem;

namespace vh {
namespace {

const std::string kBackup = "VH-Multilingual-Backup/";
const std::string kRemovedBackup = "VH-Multilingual-Backup-Removed/";

// Bytes between two widths of room tried on a disk that fills up: well under
// the smallest file, so that each write is cut at several places.
constexpr std::int64_t kRoomStep = 211;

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

// The backup folder's part of a tree.
test::Tree backupOf(test::Tree tree) {
  std::erase_if(tree, [](const auto& item) { return item.first.rfind(kBackup, 0) != 0; });
  return tree;
}

// Whether a tree holds what a restore stopped removing.
bool holdsRemovedBackup(const test::Tree& tree) { return tree.count(kRemovedBackup) != 0; }

class FaultInjection : public ::testing::Test {
 protected:
  // A release that knows what an earlier one added.
  test::SamplePayload payload{
      {{"earlier-files.json", test::readFileText(test::sampleDir().parent_path() / "earlier-files.json")}}};
  test::Tree original = test::readTree(test::sampleDir() / "original");
  test::Tree patched;
  // The game as an earlier release of the patch left it: a target patched
  // in place, a derived target and the language list differ, and it added
  // a file that this release does not add.
  test::Tree earlier;
  // The patched game whose backup also holds a file that only an earlier
  // release patched: a restore must keep it.
  test::Tree backupWithAnother;

  void SetUp() override {
    test::TempDir dir;
    test::copyTree(test::sampleDir() / "original", dir.path());
    ASSERT_EQ(runOnce(platform::realFileSystem(), payload.store(), dir.str(), "").status, 0);
    patched = test::readTree(dir.path());
    earlier = patched;
    earlier["DATA/FONTS.DAT"] = "the earlier release's fonts";
    earlier["SCRIPT/PtSCRIPT.DAT"] = "the earlier release's Portuguese script";
    earlier["LANGUAGE.TXT"] = "the earlier release's language list";
    earlier["SCRIPT/OldSCRIPT.DAT"] = "the earlier release's old script";
    backupWithAnother = patched;
    backupWithAnother[kBackup + "MOVIES/"] = "";
    backupWithAnother[kBackup + "MOVIES/INTRO.AVI"] = "an original this release does not patch";
  }

  // What a restore leaves of a folder that held `start`: the original game,
  // beside the backup folder as it was when it held more than this
  // release's copies.
  test::Tree restoredFrom(const test::Tree& start) const {
    const test::Tree backup = backupOf(start);
    if (backup == backupOf(patched)) return original;
    test::Tree tree = original;
    tree.insert(backup.begin(), backup.end());
    return tree;
  }

  // Whether a run from `start` that found a backup folder left it as it
  // was, or, when the restore may remove it, none of it under its own name.
  bool backupWholeOrGone(const test::Tree& start, const test::Tree& after) const {
    const test::Tree found = backupOf(start);
    const test::Tree left = backupOf(after);
    return found.empty() || left == found || (left.empty() && restoredFrom(start) == original);
  }

  // The difference between the backup folder found and what is left of it.
  static std::string backupLeft(const test::Tree& start, const test::Tree& after) {
    return "part of the backup folder is left:\n" +
           test::describeDifference(backupOf(start), backupOf(after));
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

  // After an interrupted run from `start` the folder is the original game (a
  // partial backup folder aside, which only a patch run leaves), the
  // patched game, or under a patch; R must then bring back the original. A
  // backup that a restore stopped removing, beside the original game, is
  // removed by one more run, which patches.
  void expectRecoverable(const fs::path& game, const std::string& trace, const test::Tree& start,
                         bool alsoUpdate) {
    SCOPED_TRACE(trace);
    test::Tree after = test::readTree(game);
    EXPECT_TRUE(backupWholeOrGone(start, after)) << backupLeft(start, after);
    if (withoutBackup(after) == original) return;
    if (holdsRemovedBackup(after)) {
      test::Tree beside = after;
      std::erase_if(beside,
                    [](const auto& item) { return item.first.rfind(kRemovedBackup, 0) == 0; });
      EXPECT_TRUE(beside == original) << test::describeDifference(original, beside);
      Outcome patchRun = runOnce(platform::realFileSystem(), payload.store(), game.string(), "");
      EXPECT_EQ(patchRun.status, 0) << patchRun.output;
      after = test::readTree(game);
      EXPECT_TRUE(after == patched) << test::describeDifference(patched, after);
    }
    if (alsoUpdate) {
      // A copy of the folder, answered U, becomes this release's patched game.
      test::TempDir copy;
      test::writeTree(copy.path(), after);
      Outcome updated = runOnce(platform::realFileSystem(), payload.store(), copy.str(), "U\n");
      EXPECT_EQ(updated.status, 0) << updated.output;
      const test::Tree result = test::readTree(copy.path());
      // A stop after the last target and before the added files leaves this
      // release's patched game with another release's language list and
      // documents: it counts as patched, and U is no answer there.
      const bool targetsDone =
          updated.output.find("This game is already patched.") != std::string::npos;
      EXPECT_TRUE(result == (targetsDone ? after : patched))
          << updated.output << test::describeDifference(patched, result);
    }
    Outcome again = runOnce(platform::realFileSystem(), payload.store(), game.string(), "R\n");
    const bool offered =
        again.output.find("This game is already patched.") != std::string::npos ||
        again.output.find("This game carries another release of this patch") != std::string::npos;
    EXPECT_TRUE(offered) << again.output << test::describeDifference(patched, after);
    EXPECT_EQ(again.status, 0) << again.output;
    test::Tree restored = test::readTree(game);
    const test::Tree expected = restoredFrom(start);
    EXPECT_TRUE(restored == expected) << test::describeDifference(expected, restored);
  }

  // With `alsoUpdate`, every folder left behind that is not the original
  // game is also updated, in a copy.
  void sweep(const test::Tree& start, const std::string& input, bool alsoUpdate = false) {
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
        expectRecoverable(dir.path(),
                          (kill ? "stopped at operation " : "failed operation ") +
                              std::to_string(n) + "\n" + outcome.output,
                          start, alsoUpdate);
        if (HasFailure()) return;
      }
    }
  }
};

TEST_F(FaultInjection, PatchRun) { sweep(original, ""); }

TEST_F(FaultInjection, RestoreRun) { sweep(patched, "R\n"); }

TEST_F(FaultInjection, UpdateRun) { sweep(earlier, "U\n", /*alsoUpdate=*/true); }

TEST_F(FaultInjection, RestoreFromAnEarlierRelease) { sweep(earlier, "R\n"); }

TEST_F(FaultInjection, RestoreKeepingAnotherBackupFile) { sweep(backupWithAnother, "R\n"); }

// A power cut at each operation of a whole patch run, update run and restore
// run (the crash states tested are those of DurableTree::crashStates), then one
// run answered R: the game must be the original one, a partial backup folder
// aside, or the whole patched game with its backup. No crash state of a run
// that found a backup folder holds part of it under its own name (see
// backupWholeOrGone). A cut after a run's last operation must leave that
// run's own final folder: a run that says it is done has everything on the
// disk.
TEST_F(FaultInjection, PowerCutAtEveryOperation) {
  struct Run {
    const char* name;
    const test::Tree& start;
    const char* input;
    const test::Tree& end;
  };
  // Crash states recur from one cut to the next; each is tried once.
  std::map<test::Tree, std::string> strands;
  auto strandsFrom = [&](const test::Tree& state) -> const std::string& {
    auto known = strands.find(state);
    if (known != strands.end()) return known->second;
    test::TempDir dir;
    test::writeTree(dir.path(), state);
    test::FaultyFileSystem unfaulty(platform::realFileSystem());
    unfaulty.flushes = false;
    Outcome again = runOnce(unfaulty, payload.store(), dir.str(), "R\n");
    test::Tree after = test::readTree(dir.path());
    const bool recovered = withoutBackup(after) == original || after == patched;
    return strands[state] =
               recovered ? std::string() : again.output + test::describeDifference(original, after);
  };
  // A derived target's removal shares no folder sync with an original put
  // back when its folder's original needs no writing.
  test::Tree indexBack = patched;
  indexBack["SCRIPT/SCRIPT.IDX"] = original["SCRIPT/SCRIPT.IDX"];
  // What a restore stopped removing, beside the original game and beside
  // the patched one; and the end of a restore that keeps the backup.
  test::Tree removedBeside = original;
  test::Tree patchedBesideRemoved = patched;
  for (const auto& [name, content] : {std::pair<std::string, std::string>{"", ""},
                                      {"DATA/", ""},
                                      {"DATA/FONTS.DAT", original["DATA/FONTS.DAT"]},
                                      {"SAVE/", ""}}) {
    removedBeside[kRemovedBackup + name] = content;
    patchedBesideRemoved[kRemovedBackup + name] = content;
  }
  const test::Tree backupKept = restoredFrom(backupWithAnother);
  for (const Run& run :
       {Run{"patch run", original, "", patched}, Run{"restore run", patched, "R\n", original},
        Run{"update run", earlier, "U\n", patched},
        Run{"restore from an earlier release", earlier, "R\n", original},
        Run{"restore run, SCRIPT.IDX already back", indexBack, "R\n", original},
        Run{"restore run, the backup holding another file", backupWithAnother, "R\n", backupKept},
        Run{"patch run beside a removed backup", removedBeside, "", patched},
        Run{"restore run beside a removed backup", patchedBesideRemoved, "R\n", original}}) {
    SCOPED_TRACE(run.name);
    const int operations = countOperations(run.start, run.input);
    int failedCuts = 0;
    std::set<test::Tree> states;
    std::set<test::Tree> failedStates;
    std::string first;
    for (int n = 1; n <= operations + 1; ++n) {
      test::TempDir dir;
      test::writeTree(dir.path(), run.start);
      test::FaultyFileSystem faulty(platform::realFileSystem());
      faulty.flushes = false;
      faulty.cutPowerAt(n, dir.str());
      Outcome outcome = runOnce(faulty, payload.store(), dir.str(), run.input);
      const std::set<test::Tree> crashStates = faulty.durable().crashStates();
      if (n > operations) {
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        ASSERT_TRUE(test::readTree(dir.path()) == run.end);
        const auto lost = std::count_if(crashStates.begin(), crashStates.end(),
                                        [&](const test::Tree& state) { return state != run.end; });
        EXPECT_EQ(lost, 0) << lost << " of " << crashStates.size()
                           << " crash states after the last operation are not the final "
                              "folder; the worst case:\n"
                           << test::describeDifference(run.end, faulty.durable().worstCase());
      }
      bool cutFails = false;
      for (const test::Tree& state : crashStates) {
        states.insert(state);
        const std::string strand =
            backupWholeOrGone(run.start, state) ? strandsFrom(state) : backupLeft(run.start, state);
        if (strand.empty()) continue;
        cutFails = true;
        failedStates.insert(state);
        if (first.empty()) first = "power cut at operation " + std::to_string(n) + "\n" + strand;
      }
      failedCuts += cutFails ? 1 : 0;
    }
    EXPECT_EQ(failedCuts, 0) << failedCuts << " of " << operations + 1 << " cuts ("
                             << failedStates.size() << " of " << states.size()
                             << " crash states) strand the player; the first:\n"
                             << first;
  }
}

// A stop between freeing room and writing the first original leaves a folder
// that the next run still recognises and restores: from a patched game, and
// from an install that ran out of room while writing its last target.
TEST_F(FaultInjection, RestoreStoppedAfterFreeingRoom) {
  test::Tree cutInstall = patched;
  cutInstall["SAVE/NEWGAME.SAV"] = original["SAVE/NEWGAME.SAV"];
  cutInstall["SAVE/NEWGAME.SAV.vhtmp"] = patched["SAVE/NEWGAME.SAV"].substr(0, 100);
  // The install stopped before the extra files.
  std::erase_if(cutInstall, [](const auto& item) {
    return item.first == "LANGUAGE.TXT" || item.first == "VH-Multilingual-README.txt" ||
           item.first.rfind("VH-Multilingual-Docs/", 0) == 0;
  });
  for (const test::Tree& start : {patched, cutInstall}) {
    test::TempDir dir;
    test::writeTree(dir.path(), start);
    test::FaultyFileSystem faulty(platform::realFileSystem());
    faulty.flushes = false;
    // The world stops at the restore's first write.
    faulty.failIf = [stopped = false](const std::string& op, const std::string&) mutable {
      if (op == "write") stopped = true;
      return stopped;
    };
    EXPECT_EQ(runOnce(faulty, payload.store(), dir.str(), "R\n").status, 1);
    const test::Tree stopped = test::readTree(dir.path());
    for (const char* freed : {"SCRIPT/EnSCRIPT.DAT", "SCRIPT/PtSCRIPT.DAT", "SCRIPT/SpSCRIPT.DAT",
                              "SAVE/NEWGAME.SAV.vhtmp"}) {
      EXPECT_EQ(stopped.count(freed), 0U) << freed;
    }
    Outcome again = runOnce(platform::realFileSystem(), payload.store(), dir.str(), "R\n");
    EXPECT_NE(again.output.find("This game carries another release of this patch"),
              std::string::npos)
        << again.output;
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_TRUE(test::readTree(dir.path()) == original);
  }
}

// Whatever room the disk has, from too little for the backup to enough for
// the whole patch, a run answered R afterwards, on a disk with that same
// room, gives back the original game: the restore needs no room beyond what
// the failed run left. Only a failed backup may leave its partial folder.
TEST_F(FaultInjection, EveryAmountOfRoomOnTheDisk) {
  // Every width of room is tried in steps, and around each write's edge:
  // the room where it just fits and where it is one byte short.
  std::set<std::int64_t> rooms;
  {
    test::TempDir dir;
    test::writeTree(dir.path(), original);
    test::FaultyFileSystem unlimited(platform::realFileSystem());
    unlimited.flushes = false;
    unlimited.limitRoom(std::int64_t{1} << 40);
    ASSERT_EQ(runOnce(unlimited, payload.store(), dir.str(), "").status, 0);
    const std::vector<std::int64_t>& marks = unlimited.usedAfterWrites();
    const std::int64_t enough = *std::max_element(marks.begin(), marks.end());
    for (std::int64_t room = 0; room < enough; room += kRoomStep) rooms.insert(room);
    for (std::int64_t mark : marks) rooms.insert({mark - 1, mark});
  }
  for (std::int64_t room : rooms) {
    test::TempDir dir;
    test::writeTree(dir.path(), original);
    test::FaultyFileSystem faulty(platform::realFileSystem());
    faulty.flushes = false;
    faulty.limitRoom(room);
    Outcome patchRun = runOnce(faulty, payload.store(), dir.str(), "");
    Outcome restoreRun = runOnce(faulty, payload.store(), dir.str(), "R\n");
    SCOPED_TRACE("room " + std::to_string(room) + "\n" + patchRun.output + restoreRun.output);
    const test::Tree after = test::readTree(dir.path());
    if (patchRun.output.find("ERROR: cannot write backup") != std::string::npos) {
      EXPECT_TRUE(withoutBackup(after) == original) << test::describeDifference(original, after);
    } else {
      EXPECT_TRUE(restoreRun.output.ends_with(
          "\nRestoring original files...\nDone. Your original game is back.\n"));
      EXPECT_EQ(restoreRun.status, 0);
      EXPECT_TRUE(after == original) << test::describeDifference(original, after);
    }
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace vh
