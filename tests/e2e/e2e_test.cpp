// Runs the built patchers on temporary game folders and compares their whole
// output, exit status and the folder afterwards. The same tests drive the
// Windows build under Wine (VH_E2E_WINE_DIR), where paths are shown with "\".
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

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// VH_E2E_WINE_DIR names the Windows build's patchers; without it the native
// ones run.
bool underWine() { return !env("VH_E2E_WINE_DIR").empty(); }

std::string exeSuffix() { return underWine() ? ".exe" : ""; }

const std::string kWineRun = VH_E2E_WINE_RUN;

// A path as the patcher shows it after joining it with the host's rules.
std::string shown(const std::string& base, const std::string& relative) {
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
const std::string kPartlyPatchedRestored =
    "\nThis game is only partly patched: an earlier run stopped before it finished.\n" + kPrompt +
    "\nRestoring original files...\nDone. Your original game is back.\n";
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
    vh::test::ProcessSpec spec;
    if (underWine()) spec.argv.push_back(kWineRun);
    spec.argv.push_back(exe.string());
    for (auto& a : args) spec.argv.push_back(std::move(a));
    spec.cwd = cwd.string();
    return spec;
  }

  // Runs a patcher with the game folder (relative to the temporary folder)
  // as its argument, unless `args` says otherwise.
  ProcessResult run(const std::string& name, std::vector<std::string> args,
                    const std::string& input = "",
                    std::optional<std::string> noPause = std::string("1"),
                    const fs::path& exe = {}) {
    vh::test::ProcessSpec spec =
        job(exe.empty() ? patcher(name) : exe, std::move(args), temp.path());
    spec.input = input;
    spec.env["VHPATCH_NOPAUSE"] = std::move(noPause);
    return vh::test::runProcess(spec);
  }

  ProcessResult patch(const std::string& input = "") { return run("sample", {"game"}, input); }

  // Runs a program from the folder `cwd`, without the closing pause; under
  // Wine, with `dllOverrides` added to Wine's DLL overrides.
  static ProcessResult runFrom(const fs::path& cwd, const fs::path& exe,
                               std::vector<std::string> args,
                               const std::string& dllOverrides = "") {
    vh::test::ProcessSpec spec = job(exe, std::move(args), cwd);
    spec.env["VHPATCH_NOPAUSE"] = "1";
    if (!dllOverrides.empty()) spec.env["WINEDLLOVERRIDES"] = dllOverrides;
    return vh::test::runProcess(spec);
  }

  // The game folder as the patcher shows it when it is its own folder.
  std::string ownFolder() const {
    if (!underWine()) return game.string();
    return "Z:" + vh::platform::fromSlash(vh::platform::PathStyle::Windows, game.string());
  }

  static std::string header(const std::string& folder = "game") {
    return kBanner + "Game folder: " + folder + "\n";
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

// ---- start-up, game folder and the closing pause ----

TEST_F(E2E, MissingGameExecutableWithEachKindOfGameFolder) {
  EXPECT_RUN(run("sample", {"game"}), header() + kNotFound, 1);
  EXPECT_RUN(run("sample", {""}), header("") + kNotFound, 1);
  EXPECT_RUN(run("sample", {"no such folder", "ignored"}), header("no such folder") + kNotFound, 1);
  EXPECT_TRUE(vh::test::readTree(game).empty());
}

TEST_F(E2E, DotArgumentWorksRelativeToTheCurrentFolder) {
  layOriginal();
  EXPECT_RUN(runFrom(game, patcher("sample"), {"."}), header(".") + kBuilding + kPatched, 0);
  EXPECT_TREE(patchedTree());
}

// An empty argument names no folder, not even the current one when it holds
// a complete game: Windows and POSIX both stop at the "VH.EXE" test.
TEST_F(E2E, EmptyArgumentIsNotTheCurrentFolder) {
  layOriginal();
  EXPECT_RUN(runFrom(game, patcher("sample"), {""}), header("") + kNotFound, 1);
  EXPECT_TREE(originalTree());
}

TEST_F(E2E, NoArgumentMeansTheExecutablesOwnFolder) {
  const fs::path exe = game / ("VH-Multilingual-Patch" + exeSuffix());
  fs::copy_file(patcher("sample"), exe);
  EXPECT_RUN(run("sample", {}, "", "1", exe), header(ownFolder()) + kNotFound, 1);
}

TEST_F(E2E, ClosingPauseFollowsTheEnvironment) {
  const std::string failed = header() + kNotFound;
  struct Case {
    std::optional<std::string> noPause;
    std::string input;
    bool pauses;
  };
  for (const Case& c : {Case{std::nullopt, "\n", true}, Case{"", "", true}, Case{"yes", "", false},
                        Case{std::nullopt, "", true}}) {
    SCOPED_TRACE(c.noPause.value_or("(unset)"));
    EXPECT_RUN(run("sample", {"game"}, c.input, c.noPause), failed + (c.pauses ? kPause : ""), 1);
  }
}

TEST_F(E2E, DamagedOrMissingManifest) {
  layOriginal();
  const std::string damaged = header() + "\nERROR: internal manifest damaged\n";
  EXPECT_RUN(run("damaged", {"game"}), damaged, 1);
  EXPECT_RUN(run("no-manifest", {"game"}), damaged, 1);
  EXPECT_TREE(originalTree());
}

// ---- the game check ----

TEST_F(E2E, FindsFilesWhateverTheirLetterCase) {
  layOriginal();
  fs::rename(game / "VH.EXE", game / "vh.exe");
  fs::rename(game / "SCRIPT", game / "script");
  fs::rename(game / "script/SCRIPT.DAT", game / "script/Script.dat");
  EXPECT_RUN(patch(), header() + kBuilding + kPatched, 0);
  // Files keep their on-disk names; derived files go beside their source.
  Tree expected = patchedTree();
  Tree renamed;
  for (auto& [name, content] : expected) {
    std::string n = name;
    if (n == "VH.EXE") n = "vh.exe";
    if (n.rfind("SCRIPT/", 0) == 0) n = "script/" + n.substr(7);
    if (n == "SCRIPT/") n = "script/";
    if (n == "script/SCRIPT.DAT") n = "script/Script.dat";
    renamed[n] = content;
  }
  EXPECT_TREE(renamed);
}

TEST_F(E2E, UnsupportedCopyIsListedAndLeftAlone) {
  layOriginal();
  fs::remove(game / "DATA/TABLES.DAT");
  fs::remove(game / "SAVE/NEWGAME.SAV");
  vh::test::writeFileText(game / "SCRIPT/SCRIPT.DAT", "other");  // three rows share it
  vh::test::writeFileText(game / "DATA/FONTS.DAT", "other");
  const Tree before = vh::test::readTree(game);
  EXPECT_RUN(patch(),
             header() +
                 "\nThis copy of Varnholt is not the original v2.10 release this patch supports.\n"
                 "  missing:         DATA/TABLES.DAT\n"
                 "  missing:         SAVE/NEWGAME.SAV\n"
                 "  not recognised:  DATA/FONTS.DAT\n"
                 "  not recognised:  SCRIPT/SCRIPT.DAT\n"
                 "\nNothing was changed.\n",
             1);
  EXPECT_TREE(before);
}

// ---- patch, already patched, restore ----

TEST_F(E2E, PatchThenRestoreReturnsTheOriginalGame) {
  layOriginal();
  fs::permissions(game / "DATA/MAPS.DAT", fs::perms::owner_read | fs::perms::group_read);
  EXPECT_RUN(patch(), header() + kBuilding + kPatched, 0);
  EXPECT_TREE(patchedTree());
  EXPECT_RUN(patch(" r \n"),
             header() + "\nThis game is already patched.\n" + kPrompt +
                 "\nRestoring original files...\nDone. Your original game is back.\n",
             0);
  EXPECT_TREE(originalTree());
}

TEST_F(E2E, AlreadyPatchedAnswersOtherThanR) {
  layOriginal();
  ASSERT_EQ(patch().status, 0);
  const std::string asked = header() + "\nThis game is already patched.\n" + kPrompt;
  for (const char* answer : {"", "\n", "x\n", "RR\n", "restore\n"}) {
    SCOPED_TRACE(answer);
    // A declined restore ends at once, without the closing pause.
    EXPECT_RUN(run("sample", {"game"}, answer, std::nullopt), asked, 0);
  }
  EXPECT_TREE(patchedTree());
}

TEST_F(E2E, AlreadyPatchedWithoutBackupHasNothingToRestore) {
  vh::test::copyTree(vh::test::sampleDir() / "patched", game);
  EXPECT_RUN(run("sample", {"game"}, "", std::nullopt),
             header() +
                 "\nThis game is already patched.\n"
                 "No backup folder was found, so there is nothing to restore.\n" +
                 kPause,
             0);
}

TEST_F(E2E, RestoreUsesABackupInAnotherLetterCase) {
  layOriginal();
  ASSERT_EQ(patch().status, 0);
  fs::rename(game / "VH-Multilingual-Backup", game / "vh-multilingual-backup");
  fs::rename(game / "vh-multilingual-backup/DATA", game / "vh-multilingual-backup/data");
  EXPECT_EQ(patch("R\n").status, 0);
  EXPECT_TREE(originalTree());
}

TEST_F(E2E, DamagedOrMissingBackupChangesNothing) {
  layOriginal();
  ASSERT_EQ(patch().status, 0);
  const std::string asked =
      header() + "\nThis game is already patched.\n" + kPrompt + "\nRestoring original files...\n";
  vh::test::writeFileText(game / "VH-Multilingual-Backup/DATA/PANELS.DAT", "cut");
  Tree before = vh::test::readTree(game);
  EXPECT_RUN(patch("R\n"),
             asked + "\nERROR: backup of DATA/PANELS.DAT is damaged. Nothing was changed.\n", 1);
  EXPECT_TREE(before);
  fs::remove(game / "VH-Multilingual-Backup/DATA/PANELS.DAT");
  before = vh::test::readTree(game);
  EXPECT_RUN(patch("R\n"),
             asked + "\nERROR: backup of DATA/PANELS.DAT is missing. Nothing was changed.\n", 1);
  EXPECT_TREE(before);
}

// Something named like the backup folder, in any letter case, stops the run
// after the whole build, even a complete backup when nothing was installed yet.
TEST_F(E2E, BackupGuardComesAfterTheWholeBuild) {
  layOriginal();
  const Tree original = vh::test::readTree(game);
  Tree completeBackup;
  for (const auto& [name, content] : original)
    completeBackup["VH-Multilingual-Backup/" + name] = content;
  for (const Tree& extra : {Tree{{"VH-Multilingual-Backup/", ""}},
                            Tree{{"vh-multilingual-BACKUP", "a file"}}, completeBackup}) {
    SCOPED_TRACE(extra.begin()->first);
    vh::test::TempDir other;
    const fs::path folder = other.path() / "game";
    vh::test::writeTree(folder, original);
    vh::test::writeTree(folder, extra);
    const Tree before = vh::test::readTree(folder);
    EXPECT_RUN(
        run("sample", {folder.string()}),
        header(folder.string()) + kBuilding +
            "\nERROR: a VH-Multilingual-Backup folder already exists here. Move or delete it "
            "and run again. Nothing was changed.\n",
        1);
    EXPECT_TRUE(vh::test::readTree(folder) == before);
  }
}

TEST_F(E2E, BuildFailuresChangeNothing) {
  layOriginal();
  std::string firstFour = kBuilding.substr(0, kBuilding.find("  ok: DATA/TABLES.DAT"));
  EXPECT_RUN(run("missing-patch", {"game"}),
             header() + firstFour + "\nERROR: internal patch data missing for DATA/TABLES.DAT\n",
             1);
  EXPECT_RUN(run("bad-digest", {"game"}),
             header() + kBuilding.substr(0, kBuilding.find("  ok: DATA/SHAPES.DAT")) +
                 "\nERROR: could not build DATA/SHAPES.DAT. Nothing was changed.\n",
             1);
  EXPECT_TREE(originalTree());
}

TEST_F(E2E, ManifestWithoutRowsCountsAsPatched) {
  vh::test::writeFileText(game / "VH.EXE", "anything");
  EXPECT_RUN(run("empty", {"game"}),
             header() +
                 "\nThis game is already patched.\n"
                 "No backup folder was found, so there is nothing to restore.\n",
             0);
}

TEST_F(E2E, ManifestWithoutInPlaceRowsMakesNoBackup) {
  layOriginal();
  const std::string built =
      "\nBuilding patched files (your game is not changed yet)...\n"
      "  ok: SCRIPT/EnSCRIPT.DAT\n"
      "  ok: SCRIPT/PtSCRIPT.DAT\n"
      "  ok: SCRIPT/SpSCRIPT.DAT\n";
  EXPECT_RUN(run("derived-only", {"game"}), header() + built + kPatched, 0);
  EXPECT_FALSE(fs::exists(game / "VH-Multilingual-Backup"));
  EXPECT_RUN(run("derived-only", {"game"}),
             header() +
                 "\nThis game is already patched.\n"
                 "No backup folder was found, so there is nothing to restore.\n",
             0);
}

TEST_F(E2E, InstallFailureLeavesAGameThatCanBeRestored) {
  layOriginal();
  // A folder full of files where the save's temporary file must go.
  vh::test::writeFileText(game / "SAVE/NEWGAME.SAV.vhtmp/blocker", "x");
  ProcessResult result = patch();
  EXPECT_EQ(result.status, 1);
  const std::string expectedStart =
      header() + kBuilding +
      "\nBacking up your original files to VH-Multilingual-Backup ...\n"
      "Installing...\n"
      "\nERROR: cannot write SAVE/NEWGAME.SAV: open " +
      shown("game", "SAVE/NEWGAME.SAV.vhtmp") + ": ";
  EXPECT_EQ(result.out.substr(0, expectedStart.size()), expectedStart);
  EXPECT_TRUE(result.out.ends_with(
      "\nRun this program again and choose R to restore, or copy the files back from "
      "VH-Multilingual-Backup.\n"))
      << result.out;
  fs::remove_all(game / "SAVE/NEWGAME.SAV.vhtmp");
  EXPECT_RUN(patch("R\n"), header() + kPartlyPatchedRestored, 0);
  EXPECT_TREE(originalTree());
}

TEST_F(E2E, UnreadableSourceStopsTheCheck) {
  layOriginal();
  fs::remove(game / "DATA/SHAPES.DAT");
  fs::create_directory(game / "DATA/SHAPES.DAT");  // a folder where a file belongs
  ProcessResult result = patch();
  // Windows refuses to open a folder as a file; POSIX opens it and fails to
  // read it.
  const std::string start =
      header() + "\nERROR: cannot read DATA/SHAPES.DAT: " + (underWine() ? "open " : "read ") +
      shown("game", "DATA/SHAPES.DAT") + ": ";
  EXPECT_EQ(result.out.substr(0, start.size()), start);
  EXPECT_EQ(result.status, 1);
}

TEST_F(E2E, ExecutableLeftInItsTemporaryFileIsRecognised) {
  layOriginal();
  ASSERT_EQ(patch().status, 0);
  // The run stopped after removing VH.EXE and before renaming its new copy.
  fs::rename(game / "VH.EXE", game / "VH.EXE.vhtmp");
  EXPECT_RUN(patch("R\n"), header() + kPartlyPatchedRestored, 0);
  EXPECT_TREE(originalTree());
}

TEST_F(E2E, BackupThatIsAFileCannotBeRestored) {
  vh::test::copyTree(vh::test::sampleDir() / "patched", game);
  vh::test::writeFileText(game / "VH-Multilingual-Backup", "not a folder");
  const Tree before = vh::test::readTree(game);
  EXPECT_RUN(patch("R\n"),
             header() + "\nThis game is already patched.\n" + kPrompt +
                 "\nRestoring original files...\n"
                 "\nERROR: backup of VH.EXE is missing. Nothing was changed.\n",
             1);
  EXPECT_TREE(before);
}

// ---- the Windows executable and the DLLs around it ----

// A planted bcrypt.dll (tests/e2e/planted_bcrypt.cpp) leaves this file beside
// itself when a process loads it.
const char kPlantedMarker[] = "planted-bcrypt-ran.txt";
// Wine told to prefer a native bcrypt.dll, as Windows always does.
const char kPreferNativeBcrypt[] = "bcrypt=n,b";

fs::path plantedDir() { return fs::path(env("VH_E2E_WINE_DIR")).parent_path() / "planted"; }

// A whole patch with a planted bcrypt.dll beside the patcher (started with no
// argument, so that its folder is the game folder) and in the current folder:
// the game is patched and neither DLL runs. The control, a program that
// imports bcrypt.dll by its table as the patcher once did, shows that the
// plant is loaded where it lies.
TEST_F(E2E, PlantedDllBesideThePatcherOrInTheCurrentFolderNeverRuns) {
  if (!underWine()) GTEST_SKIP() << "the Windows DLL search";
  const fs::path dll = plantedDir() / "bcrypt.dll";
  const fs::path current = temp.path() / "current";
  const fs::path control = temp.path() / "control";
  for (const fs::path& folder : {current, control}) {
    fs::create_directories(folder);
    fs::copy_file(dll, folder / "bcrypt.dll");
  }
  fs::copy_file(plantedDir() / "imports-bcrypt.exe", control / "imports-bcrypt.exe");
  (void)runFrom(current, control / "imports-bcrypt.exe", {}, kPreferNativeBcrypt);
  ASSERT_TRUE(fs::exists(control / kPlantedMarker))
      << "a planted DLL is not loaded even by a program that imports it: this test proves nothing";

  layOriginal();
  const fs::path exe = game / "VH-Multilingual-Patch.exe";
  fs::copy_file(patcher("sample"), exe);
  fs::copy_file(dll, game / "bcrypt.dll");
  EXPECT_RUN(runFrom(current, exe, {}, kPreferNativeBcrypt),
             header(ownFolder()) + kBuilding + kPatched, 0);
  EXPECT_FALSE(fs::exists(game / kPlantedMarker));
  EXPECT_FALSE(fs::exists(current / kPlantedMarker));
  Tree expected = patchedTree();
  expected["VH-Multilingual-Patch.exe"] = vh::test::readFileText(exe);
  expected["bcrypt.dll"] = vh::test::readFileText(dll);
  EXPECT_TREE(expected);
}

// Without CNG the patcher can't verify anything: it says why and changes
// nothing.
TEST_F(E2E, WithoutCngNothingIsChanged) {
  if (!underWine()) GTEST_SKIP() << "CNG is Windows' cryptography";
  layOriginal();
  const ProcessResult result = runFrom(temp.path(), patcher("sample"), {"game"}, "bcrypt=");
  const std::string start = header() + "\nERROR: cannot compute SHA-256 digests: load bcrypt.dll: ";
  const std::string end = "\nNothing was changed.\n";
  ASSERT_TRUE(result.out.starts_with(start)) << result.out;
  ASSERT_TRUE(result.out.ends_with(end)) << result.out;
  // Between them, the system's message on one line.
  const std::string reason =
      result.out.substr(start.size(), result.out.size() - start.size() - end.size());
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
  EXPECT_EQ(result.status, 1);
  EXPECT_TREE(originalTree());
}

TEST_F(E2E, RestoreNeverFollowsALinkOutOfTheBackupFolder) {
  if (underWine()) GTEST_SKIP() << "Wine shows Unix links as ordinary folders";
  layOriginal();
  ASSERT_EQ(patch().status, 0);
  const fs::path outside = temp.path() / "outside";
  vh::test::writeFileText(outside / "keep.txt", "precious");
  fs::create_directory_symlink(outside, game / "VH-Multilingual-Backup/LINK");
  fs::create_directory_symlink(outside, game / "VH-Multilingual-Docs/LINK");
  EXPECT_EQ(patch("R\n").status, 0);
  EXPECT_TREE(originalTree());
  EXPECT_EQ(vh::test::readFileText(outside / "keep.txt"), "precious");
}

}  // namespace
