// Files that another program holds, under Wine as on a player's Windows: a
// scanner or an indexer that keeps a file for a moment never breaks a run,
// a hold longer than the waits fails as any other error does, and the
// running game stops a patch or a restore before anything changes.
#include <chrono>
#include <thread>

#include "e2e_fixture.h"

namespace {

using namespace std::chrono_literals;

const std::string kRestored = "\nThis game is already patched.\n" + kPrompt +
                              "\nRestoring original files...\nDone. Your original game is back.\n";

std::string inUse(const std::string& name) {
  return "\nERROR: " + name +
         " is in use by another program (is the game running?). Close it and run this program "
         "again.\nNothing was changed.\n";
}

class BusyFile : public E2E {
 protected:
  void SetUp() override {
    if (!underWine()) GTEST_SKIP() << "POSIX lets a file in use be removed and replaced";
    E2E::SetUp();
  }

  // The Windows test helpers, beside the Windows build's patchers.
  static fs::path helper(const std::string& name) {
    return fs::absolute(env("VH_E2E_WINE_DIR")).parent_path() / "helpers" / (name + ".exe");
  }

  // A program of the Windows build started in the background from the
  // temporary folder; its result is there once it has ended.
  class Background {
   public:
    Background(const fs::path& ready, vh::test::ProcessSpec child)
        : thread_([this, child] { result_ = vh::test::runProcess(child); }) {
      // It says it is ready by creating `ready`, once it holds its file.
      for (auto waited = 0ms; !fs::exists(ready) && waited < 60s; waited += 10ms) {
        std::this_thread::sleep_for(10ms);
      }
      EXPECT_TRUE(fs::exists(ready)) << "the helper never got ready";
      fs::remove(ready);
    }
    ~Background() {
      if (thread_.joinable()) thread_.join();
    }
    // Waits for its end and gives what it printed and returned.
    const ProcessResult& result() {
      thread_.join();
      return result_;
    }

   private:
    ProcessResult result_;
    std::thread thread_;
  };

  // Starts a holder on a file of the game folder (see holder.cpp), with the
  // paths relative to the temporary folder.
  std::unique_ptr<Background> hold(const std::string& file, const std::string& sharing, int ms,
                                   const std::string& when = "") {
    std::vector<std::string> args = {"ready", "game/" + file, sharing, std::to_string(ms)};
    if (!when.empty()) args.push_back("game/" + when);
    return std::make_unique<Background>(temp.path() / "ready",
                                        job(helper("holder"), std::move(args), temp.path()));
  }
};

// Each run meets a file that a scanner ("rw": sharing read and write) or an
// indexer ("rwd": sharing deletion too) holds for a moment, and completes as
// if nothing held it. A hold counted from the backup folder's appearance
// meets the install; one counted from the first removal of a restore (the
// derived SCRIPT/EnSCRIPT.DAT) meets what the restore does after it; one
// counted from its start meets the test made before the first change.
TEST_F(BusyFile, ShortHoldIsWaitedOut) {
  struct Case {
    bool restore;
    const char* file;
    const char* sharing;
    int ms;
    const char* from;  // the hold's time counts from this path's change
  };
  const char* backup = "VH-Multilingual-Backup";
  const char* firstRemoval = "SCRIPT/EnSCRIPT.DAT";
  const Case cases[] = {
      {false, "VH.EXE.vhtmp", "rw", 300, backup},
      {false, "VH.EXE.vhtmp", "rwd", 300, backup},
      {false, "DATA/FONTS.DAT", "rwd", 300, backup},
      {false, "SCRIPT/PtSCRIPT.DAT", "rwd", 300, backup},
      {false, "VH.EXE", "rw", 3000, ""},
      {true, "SAVE/NEWGAME.SAV.vhtmp", "rw", 300, firstRemoval},
      {true, "VH.EXE", "rwd", 300, firstRemoval},
      {true, "SCRIPT/SpSCRIPT.DAT", "rwd", 300, firstRemoval},
      {true, "VH-Multilingual-Backup/DATA/MAPS.DAT", "rwd", 300, firstRemoval},
      {true, "VH.EXE", "rw", 3000, ""},
      {true, "VH-Multilingual-Backup/SAVE/NEWGAME.SAV", "rw", 3000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.restore ? "restore, " : "patch, ") + c.file + " held " +
                 std::to_string(c.ms) + " ms (" + c.sharing + ")");
    fs::remove_all(game);
    layOriginal();
    if (c.restore) {
      ASSERT_EQ(patch().status, 0);
    }
    auto holder = hold(c.file, c.sharing, c.ms, c.from);
    if (c.restore) {
      EXPECT_RUN(patch("R\n"), header() + kRestored, 0);
    } else {
      EXPECT_RUN(patch(), header() + kBuilding + kPatched, 0);
    }
    EXPECT_RUN(holder->result(), "let go of game/" + std::string(c.file) + "\n", 0);
    EXPECT_TREE(c.restore ? originalTree() : patchedTree());
  }
}

// A scanner that keeps the new executable's temporary file longer than the
// waits: the install fails as it fails today, and once the scanner has let
// go one run answered R gives the original game back.
TEST_F(BusyFile, HoldLongerThanTheWaitsFailsAsBefore) {
  layOriginal();
  auto holder = hold("VH.EXE.vhtmp", "rw", 8000, "VH-Multilingual-Backup");
  expectCannotCreateTemporaryFile(patch(), "VH.EXE");
  EXPECT_RUN(holder->result(), "let go of game/VH.EXE.vhtmp\n", 0);
  EXPECT_RUN(patch("R\n"), header() + kPartlyPatchedRestored, 0);
  EXPECT_TREE(originalTree());
}

// A scanner that keeps the new executable's temporary file, from the moment
// it is written, longer than the rename waits for it: the rename fails, the
// old VH.EXE stays in place (the game still starts), the next run recognises
// the folder as partly patched, and R gives the original game back. The
// holder must catch a file that lives for a moment; a run it missed is made
// again.
TEST_F(BusyFile, FreshTemporaryFileKeptLongerThanTheRenameWaitsLeavesTheOldFile) {
  const std::string fresh = "VH.EXE.vhtmp";
  bool caught = false;
  for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
    fs::remove_all(game);
    layOriginal();
    auto holder = hold(fresh, "rw", 40000, fresh);
    const ProcessResult patched = patch();
    const ProcessResult& held = holder->result();
    if (held.out == "missed game/" + fresh + "\n") continue;
    caught = true;
    EXPECT_RUN(held, "let go of game/" + fresh + "\n", 0);
    const std::string start = header() + kBuilding +
                              "\nBacking up your original files to VH-Multilingual-Backup ...\n"
                              "Installing...\n"
                              "\nERROR: cannot write VH.EXE: rename " +
                              shown("game", fresh) + " " + shown("game", "VH.EXE") + ": ";
    const std::string end =
        "\nRun this program again and choose R to restore, or copy the files back from "
        "VH-Multilingual-Backup.\n";
    EXPECT_EQ(patched.out.substr(0, start.size()), start);
    EXPECT_TRUE(patched.out.ends_with(end)) << patched.out;
    EXPECT_EQ(patched.status, 1);
    // The originals and their backup, and the new executable beside the old.
    Tree expected = patchedTree();
    std::erase_if(expected, [](const auto& item) {
      return !item.first.starts_with("VH-Multilingual-Backup/");
    });
    const Tree original = originalTree();
    expected.insert(original.begin(), original.end());
    expected[fresh] = patchedTree()["VH.EXE"];
    EXPECT_TREE(expected);
  }
  ASSERT_TRUE(caught) << "the holder never caught the temporary file";
  EXPECT_RUN(patch("R\n"), header() + kPartlyPatchedRestored, 0);
  EXPECT_TREE(originalTree());
}

// A game whose executable is a program that runs for a while: a patch and a
// restore started while it runs each stop before their first change, and
// complete once it has ended.
TEST_F(BusyFile, RunningGameStopsTheRunBeforeAnyChange) {
  // The game's executable, as released and as patched (a trailer after the
  // image keeps it a program that runs), and a patcher made for it.
  const std::string exe = vh::test::readFileText(helper("holder"));
  const fs::path release = temp.path() / "release";
  const fs::path payload = vh::test::sampleDir() / "payload";
  vh::test::writeTree(release, {{"orig/VH.EXE", exe},
                                {"orig/DATA/A.DAT", "data"},
                                {"trans/VH.EXE", exe + "multilingual"},
                                {"trans/DATA/A.DAT", "data, patched"},
                                {"rows.txt", "VH.EXE\nDATA/A.DAT\n"}});
  for (const char* doc :
       {"LANGUAGE.TXT", "README.txt", "HOW_TO_CREATE_A_NEW_LANGUAGE.txt", "MANUAL.txt"}) {
    vh::test::writeFileText(release / "docs" / doc, vh::test::readFileText(payload / doc));
  }
  vh::test::ProcessSpec make;
  make.argv = {VH_E2E_RELEASE, "payload",
               "--original",   (release / "orig").string(),
               "--translated", (release / "trans").string(),
               "--rows",       (release / "rows.txt").string(),
               "--docs",       (release / "docs").string(),
               "--out",        (release / "payload").string()};
  ASSERT_EQ(vh::test::runProcess(make).status, 0);
  const fs::path patcherExe = temp.path() / "running-game-patcher.exe";
  make.argv = {VH_E2E_RELEASE, "lay", patcher("blank").string(), (release / "payload").string(),
               patcherExe.string()};
  ASSERT_EQ(vh::test::runProcess(make).status, 0);
  vh::test::copyTree(release / "orig", game);

  auto play = [&] {
    return std::make_unique<Background>(
        temp.path() / "ready", job(game / "VH.EXE", {"ready", "-", "-", "7000"}, temp.path()));
  };
  auto runPatcher = [&](const std::string& input) {
    return run("", {"game"}, input, "1", patcherExe);
  };
  const std::string building =
      "\nBuilding patched files (your game is not changed yet)...\n"
      "  ok: VH.EXE\n"
      "  ok: DATA/A.DAT\n";

  const Tree original = vh::test::readTree(game);
  {
    auto running = play();
    EXPECT_RUN(runPatcher(""), header() + building + inUse("VH.EXE"), 1);
    EXPECT_TREE(original);
    EXPECT_RUN(running->result(), "", 0);
  }
  EXPECT_RUN(runPatcher(""), header() + building + kPatched, 0);
  const Tree patched = vh::test::readTree(game);
  {
    auto running = play();
    EXPECT_RUN(runPatcher("R\n"),
               header() + "\nThis game is already patched.\n" + kPrompt +
                   "\nRestoring original files...\n" + inUse("VH.EXE"),
               1);
    EXPECT_TREE(patched);
    EXPECT_RUN(running->result(), "", 0);
  }
  EXPECT_RUN(runPatcher("R\n"), header() + kRestored, 0);
  EXPECT_TREE(original);
}

}  // namespace
