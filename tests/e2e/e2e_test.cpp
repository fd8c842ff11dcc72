// Runs the built patchers on temporary game folders and compares their whole
// output, exit status and the folder afterwards. The same tests drive the
// Windows build under Wine (VH_E2E_WINE_DIR), where paths are shown with "\".
#include <algorithm>

#include "e2e_fixture.h"

namespace {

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

// Two rows that name one patch file (a derived copy of an in-place target,
// whose patches were the same): the patch is read for each row.
TEST_F(E2E, RowsSharingOnePatchBuildBothTargets) {
  layOriginal();
  const std::string built =
      "\nBuilding patched files (your game is not changed yet)...\n"
      "  ok: DATA/FONTS.DAT\n"
      "  ok: DATA/FONTCOPY.DAT\n";
  EXPECT_RUN(run("shared-patch", {"game"}), header() + built + kPatched, 0);
  const std::string fonts = patchedTree()["DATA/FONTS.DAT"];
  EXPECT_EQ(vh::test::readFileText(game / "DATA/FONTS.DAT"), fonts);
  EXPECT_EQ(vh::test::readFileText(game / "DATA/FONTCOPY.DAT"), fonts);
  EXPECT_EQ(run("shared-patch", {"game"}, "R\n").status, 0);
  EXPECT_TREE(originalTree());
}

TEST_F(E2E, InstallFailureLeavesAGameThatCanBeRestored) {
  layOriginal();
  // A folder full of files where the save's temporary file must go.
  vh::test::writeFileText(game / "SAVE/NEWGAME.SAV.vhtmp/blocker", "x");
  expectCannotCreateTemporaryFile(patch(), "SAVE/NEWGAME.SAV");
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

// A restore makes room first: it removes the derived targets and leftover
// temporary files before it writes any original. Stopped there, it leaves a
// folder that the next run still offers to restore, and restores: after a
// complete patch, and after an install that filled the disk while writing its
// last target (that target still the original, no extra files yet).
TEST_F(E2E, RestoreStoppedAfterFreeingRoomIsOfferedAgain) {
  for (bool installFilledTheDisk : {false, true}) {
    SCOPED_TRACE(installFilledTheDisk ? "install filled the disk" : "complete patch");
    fs::remove_all(game);
    layOriginal();
    ASSERT_EQ(patch().status, 0);
    if (installFilledTheDisk) {
      fs::copy_file(vh::test::sampleDir() / "original/SAVE/NEWGAME.SAV", game / "SAVE/NEWGAME.SAV",
                    fs::copy_options::overwrite_existing);
      fs::remove(game / "LANGUAGE.TXT");
      fs::remove(game / "VH-Multilingual-README.txt");
      fs::remove_all(game / "VH-Multilingual-Docs");
    }
    for (const char* derived :
         {"SCRIPT/EnSCRIPT.DAT", "SCRIPT/PtSCRIPT.DAT", "SCRIPT/SpSCRIPT.DAT"})
      fs::remove(game / derived);
    EXPECT_RUN(patch("R\n"), header() + kPartlyPatchedRestored, 0);
    EXPECT_TREE(originalTree());
  }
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

// A planted DLL (tests/e2e/planted_bcrypt.cpp) leaves "<its name>.ran" beside
// itself when a process loads it.
const char kPlantedMarker[] = "bcrypt.dll.ran";
// Wine told to prefer a native bcrypt.dll, as Windows always does.
const char kPreferNativeBcrypt[] = "bcrypt=n,b";

fs::path plantedDir() { return fs::path(env("VH_E2E_WINE_DIR")).parent_path() / "planted"; }

// The markers that planted DLLs left in a folder.
std::vector<std::string> markersIn(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".ran") found.push_back(entry.path().filename().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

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
  ASSERT_EQ(markersIn(control), std::vector<std::string>{kPlantedMarker})
      << "a planted DLL is not loaded even by a program that imports it: this test proves nothing";

  layOriginal();
  const fs::path exe = game / "VH-Multilingual-Patch.exe";
  fs::copy_file(patcher("sample"), exe);
  fs::copy_file(dll, game / "bcrypt.dll");
  EXPECT_RUN(runFrom(current, exe, {}, kPreferNativeBcrypt),
             header(ownFolder()) + kBuilding + kPatched, 0);
  EXPECT_EQ(markersIn(game), std::vector<std::string>{});
  EXPECT_EQ(markersIn(current), std::vector<std::string>{});
  Tree expected = patchedTree();
  expected["VH-Multilingual-Patch.exe"] = vh::test::readFileText(exe);
  expected["bcrypt.dll"] = vh::test::readFileText(dll);
  EXPECT_TREE(expected);
}

// A manifest planted beside a program, as a "<program>.exe.manifest" file
// that declares system DLLs to be the program's own (CNG's bcrypt.dll, and
// advapi32.dll, which the system's bcrypt.dll loads), with those DLLs planted
// beside it and Wine told to prefer them, as Windows' order does for a DLL
// beside a program.
const std::vector<std::string> kPlantedDlls = {"advapi32.dll", "bcrypt.dll"};
const char kPreferPlantedDlls[] = "bcrypt,advapi32=n,b";

void plantManifestAndDlls(const fs::path& exe, const std::vector<std::string>& dlls) {
  std::string manifest =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\n"
      "  <assemblyIdentity type=\"win32\" name=\"Planted\" version=\"1.0.0.0\""
      " processorArchitecture=\"amd64\"/>\n";
  for (const std::string& dll : dlls) {
    manifest += "  <file name=\"" + dll + "\"/>\n";
    fs::copy_file(plantedDir() / "bcrypt.dll", exe.parent_path() / dll);
  }
  manifest += "</assembly>\n";
  vh::test::writeFileText(exe.string() + ".manifest", manifest);
}

// The patcher started from its own folder (the game folder) with a planted
// manifest and DLLs beside it: neither DLL runs, and the patch and the
// restore complete. The control, a program that loads bcrypt.dll from the
// system folder as the patcher does but embeds no manifest, shows that a
// planted manifest naming either DLL makes it load that plant.
TEST_F(E2E, PlantedManifestBesideThePatcherRedirectsNoDll) {
  if (!underWine()) GTEST_SKIP() << "Windows application manifests";
  for (const std::string& dll : kPlantedDlls) {
    const fs::path control = temp.path() / ("control-" + dll);
    fs::create_directories(control);
    fs::copy_file(plantedDir() / "loads-bcrypt.exe", control / "loads-bcrypt.exe");
    plantManifestAndDlls(control / "loads-bcrypt.exe", {dll});
    (void)runFrom(control, control / "loads-bcrypt.exe", {}, kPreferPlantedDlls);
    ASSERT_EQ(markersIn(control), std::vector<std::string>{dll + ".ran"})
        << "a planted manifest naming " << dll
        << " redirects nothing even without an embedded one: this test proves nothing";
  }

  layOriginal();
  const fs::path exe = game / "VH-Multilingual-Patch.exe";
  fs::copy_file(patcher("sample"), exe);
  plantManifestAndDlls(exe, kPlantedDlls);
  Tree planted;
  for (const auto& entry : fs::directory_iterator(game)) {
    if (entry.is_regular_file()) {
      planted[entry.path().filename().string()] = vh::test::readFileText(entry.path());
    }
  }
  for (const auto& [name, content] : originalTree()) planted.erase(name);
  EXPECT_RUN(runFrom(game, exe, {}, kPreferPlantedDlls), header(ownFolder()) + kBuilding + kPatched,
             0);
  EXPECT_EQ(markersIn(game), std::vector<std::string>{});
  Tree expected = patchedTree();
  expected.insert(planted.begin(), planted.end());
  EXPECT_TREE(expected);

  EXPECT_RUN(runFrom(game, exe, {}, kPreferPlantedDlls, "R\n"),
             header(ownFolder()) + "\nThis game is already patched.\n" + kPrompt +
                 "\nRestoring original files...\nDone. Your original game is back.\n",
             0);
  EXPECT_EQ(markersIn(game), std::vector<std::string>{});
  expected = originalTree();
  expected.insert(planted.begin(), planted.end());
  EXPECT_TREE(expected);
}

// vh-release.exe with a planted manifest and DLLs beside it, started from its
// own folder: neither DLL runs, and the payload it makes (every digest
// computed with CNG) is the one the Linux vh-release makes.
TEST_F(E2E, PlantedManifestBesideTheReleaseToolRedirectsNoDll) {
  if (!underWine()) GTEST_SKIP() << "Windows application manifests";
  const fs::path release = temp.path() / "release";
  vh::test::copyTree(vh::test::sampleDir() / "original", release / "orig");
  vh::test::copyTree(vh::test::sampleDir() / "patched", release / "trans");
  fs::create_directories(release / "docs");
  for (const char* doc :
       {"LANGUAGE.TXT", "README.txt", "HOW_TO_CREATE_A_NEW_LANGUAGE.txt", "MANUAL.txt"}) {
    fs::copy_file(vh::test::sampleDir() / "payload" / doc, release / "docs" / doc);
  }
  vh::test::writeFileText(
      release / "rows.txt",
      "VH.EXE\nDATA/FONTS.DAT\nDATA/PANELS.DAT\nDATA/SHAPES.DAT\nDATA/TABLES.DAT\n"
      "DATA/SOUNDS.DAT\nDATA/MAPS.DAT\nSCRIPT/SCRIPT.IDX\n"
      "SCRIPT/EnSCRIPT.DAT <- SCRIPT/SCRIPT.DAT\nSCRIPT/PtSCRIPT.DAT <- SCRIPT/SCRIPT.DAT\n"
      "SCRIPT/SpSCRIPT.DAT <- SCRIPT/SCRIPT.DAT\nSAVE/NEWGAME.SAV\n");
  auto payloadArgs = [&](const std::string& out, bool windows) {
    auto path = [&](const fs::path& p) {
      return windows ? "Z:" + vh::platform::fromSlash(vh::platform::PathStyle::Windows, p.string())
                     : p.string();
    };
    return std::vector<std::string>{"payload",
                                    "--original",
                                    path(release / "orig"),
                                    "--translated",
                                    path(release / "trans"),
                                    "--rows",
                                    path(release / "rows.txt"),
                                    "--docs",
                                    path(release / "docs"),
                                    "--out",
                                    path(release / out)};
  };
  vh::test::ProcessSpec native;
  native.argv = payloadArgs("native", false);
  native.argv.insert(native.argv.begin(), VH_E2E_RELEASE);
  ASSERT_EQ(vh::test::runProcess(native).status, 0);

  const fs::path tool = temp.path() / "tool";
  fs::create_directories(tool);
  // At the top of the Windows build, three levels above its test patchers.
  const fs::path windowsBuild =
      fs::absolute(env("VH_E2E_WINE_DIR")).parent_path().parent_path().parent_path();
  fs::copy_file(windowsBuild / "vh-release.exe", tool / "vh-release.exe");
  plantManifestAndDlls(tool / "vh-release.exe", kPlantedDlls);
  const ProcessResult made =
      runFrom(tool, tool / "vh-release.exe", payloadArgs("windows", true), kPreferPlantedDlls);
  EXPECT_EQ(made.status, 0) << made.out << made.err;
  EXPECT_EQ(markersIn(tool), std::vector<std::string>{});
  EXPECT_TRUE(vh::test::readTree(release / "windows") == vh::test::readTree(release / "native"));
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
