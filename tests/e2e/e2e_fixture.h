// The fixture of the end-to-end tests: runs a built patcher (natively, or the
// Windows build under Wine when VH_E2E_WINE_DIR names its patchers) on a
// temporary game folder, and the texts and trees its runs are compared with.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/path.h"
#include "process.h"
#include "tree.h"

namespace fs = std::filesystem;
using vh::test::ProcessResult;
using vh::test::Tree;

namespace {

inline std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// VH_E2E_WINE_DIR names the Windows build's patchers; without it the native
// ones run.
inline bool underWine() { return !env("VH_E2E_WINE_DIR").empty(); }

inline std::string exeSuffix() { return underWine() ? ".exe" : ""; }

const std::string kWineRun = VH_E2E_WINE_RUN;

// A path as the patcher shows it after joining it with the host's rules.
inline std::string shown(const std::string& base, const std::string& relative) {
  return vh::platform::joinPath(
      underWine() ? vh::platform::PathStyle::Windows : vh::platform::PathStyle::Posix, base,
      relative);
}

const std::string kBanner =
    "Varnholt Multilingual Patch\n"
    "===========================\n"
    "English, Portuguese and Spanish. For the original v2.10 release.\n"
    "\n";
const std::string kPause = "\nPress Enter to close.";
const std::string kPrompt =
    "Type R and press Enter to restore the original files, or just press Enter to quit: ";
const std::string kBuilding =
    "\nBuilding patched files (your game is not changed yet)...\n"
    "  ok: VH.EXE\n"
    "  ok: DATA/FONTS.DAT\n"
    "  ok: DATA/PANELS.DAT\n"
    "  ok: DATA/SHAPES.DAT\n"
    "  ok: DATA/TABLES.DAT\n"
    "  ok: DATA/SOUNDS.DAT\n"
    "  ok: DATA/MAPS.DAT\n"
    "  ok: SCRIPT/SCRIPT.IDX\n"
    "  ok: SCRIPT/EnSCRIPT.DAT\n"
    "  ok: SCRIPT/PtSCRIPT.DAT\n"
    "  ok: SCRIPT/SpSCRIPT.DAT\n"
    "  ok: SAVE/NEWGAME.SAV\n";
const std::string kPatched =
    "\nBacking up your original files to VH-Multilingual-Backup ...\n"
    "Installing...\n"
    "\nDone. The game is patched.\n"
    "Start a NEW game; saves made before patching will not match.\n"
    "Languages:   vh -lan PT   (Portuguese)     vh -lan SP   (Spanish)\n"
    "See VH-Multilingual-README.txt for details. Run this program again to undo.\n";
const std::string kUpdateOffer =
    "\nThis game carries another release of this patch, or a patch left half way.\n"
    "Type U and press Enter to update the patch to this release, R to restore the original "
    "files, or just press Enter to quit: ";
const std::string kUpdated =
    kBuilding + "Installing...\n" + kPatched.substr(kPatched.find("\nDone. The game is patched."));
const std::string kRestoreRun =
    "\nRestoring original files...\nDone. Your original game is back.\n";
const std::string kPartlyPatchedRestored = kUpdateOffer + kRestoreRun;
const std::string kNotFound =
    "\nERROR: VH.EXE was not found in this folder.\n"
    "Put this program inside your Varnholt folder (next to VH.EXE) and run it again.\n";

const char* const kInPlace[] = {"VH.EXE",          "DATA/FONTS.DAT",    "DATA/PANELS.DAT",
                                "DATA/SHAPES.DAT", "DATA/TABLES.DAT",   "DATA/SOUNDS.DAT",
                                "DATA/MAPS.DAT",   "SCRIPT/SCRIPT.IDX", "SAVE/NEWGAME.SAV"};

class E2E : public ::testing::Test {
 protected:
  vh::test::TempDir temp;
  fs::path game = temp.path() / "game";

  void SetUp() override { fs::create_directories(game); }

  static fs::path patcher(const std::string& name) {
    const fs::path dir = fs::absolute(underWine() ? env("VH_E2E_WINE_DIR") : VH_E2E_NATIVE_DIR);
    return dir / ("vh-e2e-" + name + exeSuffix());
  }

  void layOriginal() { vh::test::copyTree(vh::test::sampleDir() / "original", game); }

  // The game folder as a fully patched run leaves it.
  static Tree patchedTree() {
    Tree tree = vh::test::readTree(vh::test::sampleDir() / "patched");
    Tree original = vh::test::readTree(vh::test::sampleDir() / "original");
    const fs::path payload = vh::test::sampleDir() / "payload";
    tree["VH-Multilingual-Backup/"] = "";
    for (const char* name : kInPlace) {
      tree["VH-Multilingual-Backup/" + std::string(name)] = original[name];
      std::string folder = fs::path(name).parent_path().generic_string();
      if (!folder.empty()) tree["VH-Multilingual-Backup/" + folder + "/"] = "";
    }
    tree["LANGUAGE.TXT"] = vh::test::readFileText(payload / "LANGUAGE.TXT");
    tree["VH-Multilingual-README.txt"] = vh::test::readFileText(payload / "README.txt");
    tree["VH-Multilingual-Docs/"] = "";
    for (const char* doc : {"HOW_TO_CREATE_A_NEW_LANGUAGE.txt", "MANUAL.txt"}) {
      tree["VH-Multilingual-Docs/" + std::string(doc)] = vh::test::readFileText(payload / doc);
    }
    return tree;
  }

  static Tree originalTree() { return vh::test::readTree(vh::test::sampleDir() / "original"); }

  // How to start a program (under Wine for the Windows build) with its
  // arguments, from the folder `cwd`.
  static vh::test::ProcessSpec job(const fs::path& exe, std::vector<std::string> args,
                                   const fs::path& cwd) {
    vh::test::ProcessSpec launch;
    if (underWine()) launch.argv.push_back(kWineRun);
    launch.argv.push_back(exe.string());
    for (auto& a : args) launch.argv.push_back(std::move(a));
    launch.cwd = cwd.string();
    return launch;
  }

  // Runs a patcher with the game folder (relative to the temporary folder)
  // as its argument, unless `args` says otherwise.
  ProcessResult run(const std::string& name, std::vector<std::string> args,
                    const std::string& input = "",
                    std::optional<std::string> noPause = std::string("1"),
                    const fs::path& exe = {}) {
    vh::test::ProcessSpec launch =
        job(exe.empty() ? patcher(name) : exe, std::move(args), temp.path());
    launch.input = input;
    launch.env["VHPATCH_NOPAUSE"] = std::move(noPause);
    return vh::test::runProcess(launch);
  }

  ProcessResult patch(const std::string& input = "") { return run("sample", {"game"}, input); }

  // Runs a program from the folder `cwd`, without the closing pause, with
  // `input` as its standard input; under Wine, with `dllOverrides` added to
  // Wine's DLL overrides.
  static ProcessResult runFrom(const fs::path& cwd, const fs::path& exe,
                               std::vector<std::string> args, const std::string& dllOverrides = "",
                               const std::string& input = "") {
    vh::test::ProcessSpec launch = job(exe, std::move(args), cwd);
    launch.input = input;
    launch.env["VHPATCH_NOPAUSE"] = "1";
    if (!dllOverrides.empty()) launch.env["WINEDLLOVERRIDES"] = dllOverrides;
    return vh::test::runProcess(launch);
  }

  // The game folder as the patcher shows it when it is its own folder.
  std::string ownFolder() const {
    if (!underWine()) return game.string();
    return "Z:" + vh::platform::fromSlash(vh::platform::PathStyle::Windows, game.string());
  }

  static std::string header(const std::string& folder = "game") {
    return kBanner + "Game folder: " + folder + "\n";
  }

  // Checks a patch run of the sample that failed to create the temporary
  // file of `target` during the install (the system's message in between).
  static void expectCannotCreateTemporaryFile(const ProcessResult& result,
                                              const std::string& target) {
    EXPECT_EQ(result.status, 1);
    const std::string expectedStart =
        header() + kBuilding +
        "\nBacking up your original files to VH-Multilingual-Backup ...\n"
        "Installing...\n"
        "\nERROR: cannot write " +
        target + ": open " + shown("game", target + ".vhtmp") + ": ";
    EXPECT_EQ(result.out.substr(0, expectedStart.size()), expectedStart);
    EXPECT_TRUE(result.out.ends_with(
        "\nRun this program again and choose R to restore, or copy the files back from "
        "VH-Multilingual-Backup.\n"))
        << result.out;
  }
};

#define EXPECT_RUN(result, output, exitStatus) \
  do {                                         \
    const ProcessResult& r_ = (result);        \
    EXPECT_EQ(r_.out, (output));               \
    EXPECT_EQ(r_.err, "");                     \
    EXPECT_EQ(r_.status, (exitStatus));        \
  } while (0)

#define EXPECT_TREE(expected)                                      \
  do {                                                             \
    Tree e_ = (expected), a_ = vh::test::readTree(game);           \
    EXPECT_TRUE(e_ == a_) << vh::test::describeDifference(e_, a_); \
  } while (0)

}  // namespace
