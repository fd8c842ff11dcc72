// The checks made before any patch: problems with the rows themselves, and
// inputs that are not there.
#include "release/release_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tree.h"

namespace vh::release {
namespace {

// Feeds hand-made rows to the release checks and compares the full list of messages, so a missing,
// extra or reordered problem fails. rowsOf turns target and source pairs into rows numbered from
// 1, which gives the line numbers in the messages. The row checks need no files at all. The search
// for missing inputs runs on a small tree in a temporary folder, with some files left out on
// purpose.
std::vector<ReleaseRow> rowsOf(std::vector<std::pair<std::string, std::string>> pairs) {
  std::vector<ReleaseRow> rows;
  int line = 1;
  for (auto& [target, source] : pairs) rows.push_back({target, source, line++});
  return rows;
}

TEST(ReleaseCheck, NamesEveryProblemWithTheRows) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> rows;
    std::vector<std::string> problems;
  };
  // When names differ only in letter case, the message spells the name as the later row does:
  // vh.exe, then VH.EXE, is reported as VH.EXE. In the last case row 3 repeats row 1's target and
  // so needs the same patch name, yet it is reported only as a repeated target, not as a second
  // clash. The sound release shows that an original may be patched in place and also serve as the
  // source of derived rows.
  const Case cases[] = {
      {"a sound release",
       {{"VH.EXE", "VH.EXE"},
        {"SCRIPT/EnSCRIPT.DAT", "SCRIPT/SCRIPT.DAT"},
        {"SCRIPT/PtSCRIPT.DAT", "SCRIPT/SCRIPT.DAT"},
        {"SCRIPT/SCRIPT.DAT", "SCRIPT/SCRIPT.DAT"},
        {"EN.DAT", "SCRIPT.DAT"}},
       {}},
      {"two rows with one target",
       {{"DATA/A.DAT", "DATA/A.DAT"}, {"VH.EXE", "VH.EXE"}, {"DATA/A.DAT", "DATA/A.DAT"}},
       {"two rows with the target DATA/A.DAT (lines 1 and 3)"}},
      {"targets that differ only in letter case",
       {{"vh.exe", "vh.exe"}, {"VH.EXE", "VH.EXE"}},
       {"two rows with the target VH.EXE (lines 1 and 2)"}},
      // The patcher finds files under simple case folding, not ASCII alone:
      // both rows would write one file.
      {"targets that differ only in the case of a letter outside ASCII",
       {{"DATA/\u00C4.DAT", "DATA/X.DAT"}, {"DATA/\u00E4.DAT", "DATA/X.DAT"}},
       {"two rows with the target DATA/\u00E4.DAT (lines 1 and 2)"}},
      {"patch file names that differ only in the case of a letter outside ASCII",
       {{"A/\u00C4.DAT", "A/\u00C4.DAT"}, {"B/\u00E4.DAT", "B/\u00E4.DAT"}},
       {"patch file name clash: A/\u00C4.DAT and B/\u00E4.DAT both need \u00E4.DAT.bsdiff (lines 1 "
        "and 2)"}},
      {"derived target in another folder",
       {{"DATA/EnSCRIPT.DAT", "SCRIPT/SCRIPT.DAT"}},
       {"derived target DATA/EnSCRIPT.DAT is not in the folder of its source SCRIPT/SCRIPT.DAT "
        "(line 1)"}},
      {"derived target at the top, source in a folder",
       {{"EnSCRIPT.DAT", "SCRIPT/SCRIPT.DAT"}},
       {"derived target EnSCRIPT.DAT is not in the folder of its source SCRIPT/SCRIPT.DAT (line "
        "1)"}},
      {"patch file name clash",
       {{"A/X.DAT", "A/X.DAT"}, {"B/X.DAT", "B/X.DAT"}},
       {"patch file name clash: A/X.DAT and B/X.DAT both need X.DAT.bsdiff (lines 1 and 2)"}},
      {"patch file names that differ only in letter case",
       {{"A/X.DAT", "A/X.DAT"}, {"B/x.dat", "B/x.dat"}},
       {"patch file name clash: A/X.DAT and B/x.dat both need x.dat.bsdiff (lines 1 and 2)"}},
      {"several problems at once",
       {{"A/X.DAT", "A/X.DAT"}, {"B/X.DAT", "C/Y.DAT"}, {"A/X.DAT", "A/X.DAT"}},
       {"derived target B/X.DAT is not in the folder of its source C/Y.DAT (line 2)",
        "patch file name clash: A/X.DAT and B/X.DAT both need X.DAT.bsdiff (lines 1 and 2)",
        "two rows with the target A/X.DAT (lines 1 and 3)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rowProblems(rowsOf(c.rows)), c.problems);
  }
}

// The folder is dropped from the name. That keeps the payload flat, and it is why A/X.DAT and
// B/X.DAT clash above.
TEST(ReleaseCheck, PatchFileIsNamedAfterTheTargetsLastElement) {
  EXPECT_EQ(patchFileName("VH.EXE"), "VH.EXE.bsdiff");
  EXPECT_EQ(patchFileName("SCRIPT/PtSCRIPT.DAT"), "PtSCRIPT.DAT.bsdiff");
}

// Covers a file missing on one side, a file missing on both, and a missing document. The messages
// follow the order of the rows, with the original before the translated file, and the documents
// come last.
TEST(ReleaseCheck, ListsEveryMissingInputOnce) {
  test::TempDir dir;
  // Three documents are empty files and are not reported: a file has to exist, not to have
  // content.
  test::writeTree(dir.path(), {{"orig/VH.EXE", "a"},
                               {"orig/SCRIPT/SCRIPT.DAT", "b"},
                               {"trans/VH.EXE", "c"},
                               {"trans/SCRIPT/EnSCRIPT.DAT", "d"},
                               {"trans/SCRIPT/PtSCRIPT.DAT/", ""},
                               {"docs/LANGUAGE.TXT", ""},
                               {"docs/README.txt", ""},
                               {"docs/MANUAL.txt", ""}});
  // Three rows share the source SCRIPT/SCRIPT.DAT, which is present. DATA/FONTS.DAT is in neither
  // game, so its single row gives two messages.
  ReleaseInputs inputs{dir.path() / "orig", dir.path() / "trans", dir.path() / "docs",
                       rowsOf({{"VH.EXE", "VH.EXE"},
                               {"SCRIPT/EnSCRIPT.DAT", "SCRIPT/SCRIPT.DAT"},
                               {"SCRIPT/PtSCRIPT.DAT", "SCRIPT/SCRIPT.DAT"},
                               {"SCRIPT/SpSCRIPT.DAT", "SCRIPT/SCRIPT.DAT"},
                               {"DATA/FONTS.DAT", "DATA/FONTS.DAT"}})};
  std::string p = dir.str();
  EXPECT_EQ(missingInputs(inputs),
            (std::vector<std::string>{
                "missing file: " + p + "/trans/SCRIPT/PtSCRIPT.DAT",  // a folder, not a file
                "missing file: " + p + "/trans/SCRIPT/SpSCRIPT.DAT",
                "missing file: " + p + "/orig/DATA/FONTS.DAT",
                "missing file: " + p + "/trans/DATA/FONTS.DAT",
                "missing document: " + p + "/docs/HOW_TO_CREATE_A_NEW_LANGUAGE.txt",
            }));
}

}  // namespace
}  // namespace vh::release
