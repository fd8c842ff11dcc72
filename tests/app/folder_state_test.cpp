// The folder's state from what was found in it, with no file system: every
// state a run can meet, and the folders that look like one but are not.
#include "app/folder_state.h"

#include <gtest/gtest.h>

#include <array>

namespace vh {
namespace {

// VH.EXE and SCRIPT/S.DAT patched in place, SCRIPT/EN.DAT derived from
// SCRIPT/S.DAT; digests are short stand-ins.
const std::vector<entry> kRows = {
    {"VH.EXE", "VH.EXE", "VH.EXE.bsdiff", "e0", "e1", 1},
    {"SCRIPT/S.DAT", "SCRIPT/S.DAT", "S.DAT.bsdiff", "s0", "s1", 1},
    {"SCRIPT/EN.DAT", "SCRIPT/S.DAT", "EN.DAT.bsdiff", "s0", "n1", 1},
};

constexpr const char* kAbsent = "";
// The two markers share one column with real digests, and at() tests for them first. A digest in
// kRows must therefore equal neither marker, or a file holding it would be built as missing or
// unreadable.
constexpr const char* kUnreadable = "?";

// A file with `digest`, kAbsent for nothing there, kUnreadable for a file
// that did not read.
Seen at(std::string_view digest) {
  Seen seen;
  if (digest == kAbsent) return seen;
  // The path is set before the read outcome is chosen, so an unreadable file differs from an
  // absent one: it has a path and an error but no digest. The text is the same for each file, so
  // names expected in a result have to come from kRows.
  seen.path = "found";
  if (digest == kUnreadable) {
    seen.readError = "injected";
  } else {
    seen.digest = std::string(digest);
  }
  return seen;
}

// One line of the table: what lies in the folder, then what classify() must make of it. Cases fill
// the fields by position, so a new field belongs at the end with a default value, or each case has
// to change. Those that expect no names and no fault stop at `state`.
struct Case {
  const char* name;
  std::array<const char*, 3> targets;  // what is at each row's target
  std::array<const char*, 3> temps;    // at each target's temporary file
  bool backupFolder;
  // Indexed by the row number in kRows, like the arrays above, but with two places only. The rows
  // patched in place must therefore stay first in kRows; a third one would read past the end.
  std::array<const char*, 2> backups;  // the copies of VH.EXE and SCRIPT/S.DAT
  bool added;                          // the language list or the documents
  FolderState state;
  std::vector<std::string> missing = {};
  std::vector<std::string> unrecognised = {};
  // Written as describe() words it, so a case can expect one fault at most.
  std::string backupFault = "";  // "missing X" or "differs X"
};

// Turns the optional fault into text that EXPECT_EQ can compare and print. A copy that did not
// read also comes out as "differs": backups {"e0", kUnreadable} are expected to give "differs
// SCRIPT/S.DAT".
std::string describe(const std::optional<BackupFault>& fault) {
  if (!fault) return "";
  return (fault->missing ? "missing " : "differs ") + fault->source;
}

// Lays a case out as classify() takes it. With targets {"e1", "s1", "n1"}, e1 and s1 become the
// sources of rows 0 and 1, n1 the target of row 2, and row 2 then gets s1 as its source too.
FolderSeen folderOf(const Case& c) {
  FolderSeen seen;
  seen.rows.resize(kRows.size());
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    seen.rows[i].temp = at(c.temps[i]);
    // A file patched in place is source and target at once, so whatever lies there, patched or
    // not, is recorded as the source and the row's `target` stays as constructed.
    if (kRows[i].inPlace()) {
      seen.rows[i].source = at(c.targets[i]);
      // Cases without a backup folder give {} for the copies, which leaves null pointers in the
      // array. The condition keeps them from at(), where making a string_view from null would be
      // undefined behaviour.
      seen.rows[i].backup = c.backupFolder ? at(c.backups[i]) : Seen();
    } else {
      seen.rows[i].target = at(c.targets[i]);
    }
  }
  // Row 2 is derived from the file that row 1 patches, so both must show the same thing. This has
  // to follow the loop, which fills row 1, and its fixed indexes depend on the order of kRows.
  seen.rows[2].source = seen.rows[1].source;
  // Taken from the target's place alone: a VH.EXE that exists only as its temporary file leaves
  // this false.
  seen.gameExe = seen.rows[0].source.found();
  // Set apart from the copies, so a case can have a backup folder with nothing in it.
  seen.backupDir = c.backupFolder ? "backup" : "";
  seen.anythingAdded = c.added;
  return seen;
}

constexpr std::array<const char*, 3> kNoTemps = {kAbsent, kAbsent, kAbsent};
// The source digests of the two rows patched in place, in their order; a change to those in kRows
// must be made here too.
constexpr std::array<const char*, 2> kGoodBackup = {"e0", "s0"};

TEST(ClassifyTest, DecidesTheStateFromWhatWasFound) {
  // The digit in a digest tells whose content it is: 0 the original, 1 this release's result, 2
  // another release's. "zz" and "e9" match no row.
  const Case cases[] = {
      {"the original game",
       {"e0", "s0", kAbsent},
       kNoTemps,
       false,
       {},
       false,
       FolderState::Original},
      {"the original game beside a complete backup",
       {"e0", "s0", kAbsent},
       kNoTemps,
       true,
       kGoodBackup,
       false,
       FolderState::OriginalBesideBackup},
      {"the original game beside a damaged backup",
       {"e0", "s0", kAbsent},
       kNoTemps,
       true,
       {"e0", "zz"},
       false,
       FolderState::OriginalBesideBackup},
      {"the patched game",
       {"e1", "s1", "n1"},
       kNoTemps,
       true,
       kGoodBackup,
       true,
       FolderState::Patched},
      // The backup is verified by the restore, which says what is wrong.
      {"the patched game, backup damaged",
       {"e1", "s1", "n1"},
       kNoTemps,
       true,
       {"e0", kAbsent},
       true,
       FolderState::Patched},
      {"the patched game, no backup folder",
       {"e1", "s1", "n1"},
       kNoTemps,
       false,
       {},
       true,
       FolderState::PatchedWithoutBackup},
      {"an empty folder",
       {kAbsent, kAbsent, kAbsent},
       kNoTemps,
       false,
       {},
       false,
       FolderState::NotAGame},
      {"VH.EXE between removal and rename",
       {kAbsent, "s1", "n1"},
       {"e1", kAbsent, kAbsent},
       true,
       kGoodBackup,
       true,
       FolderState::UnderAPatch},
      {"VH.EXE between removal and rename of its original",
       {kAbsent, "s0", kAbsent},
       {"e0", kAbsent, kAbsent},
       true,
       kGoodBackup,
       false,
       FolderState::UnderAPatch},
      {"VH.EXE between removal and rename of another release's copy",
       {kAbsent, "s2", "n2"},
       {"e2", kAbsent, kAbsent},
       true,
       kGoodBackup,
       true,
       FolderState::UnderAPatch},
      {"VH.EXE gone, its temporary file there, the backup incomplete",
       {kAbsent, "s0", kAbsent},
       {"e1", kAbsent, kAbsent},
       true,
       {"e0", "zz"},
       false,
       FolderState::NotAGame},
      {"VH.EXE gone, nothing in its place, beside a complete backup",
       {kAbsent, "s1", "n1"},
       kNoTemps,
       true,
       kGoodBackup,
       true,
       FolderState::NotAGame},
      {"VH.EXE gone, no backup",
       {kAbsent, "s1", "n1"},
       {"e1", kAbsent, kAbsent},
       false,
       {},
       true,
       FolderState::NotAGame},
      {"an install stopped while writing a target",
       {"e1", "s0", kAbsent},
       {kAbsent, "zz", kAbsent},
       true,
       kGoodBackup,
       false,
       FolderState::UnderAPatch},
      {"a restore stopped after removing the derived target",
       {"e0", "s1", kAbsent},
       kNoTemps,
       true,
       kGoodBackup,
       true,
       FolderState::UnderAPatch},
      {"only the added files beside a complete backup",
       {"e0", "s0", kAbsent},
       kNoTemps,
       true,
       kGoodBackup,
       true,
       FolderState::UnderAPatch},
      {"half patched without a backup",
       {"e0", "s1", "n1"},
       kNoTemps,
       false,
       {},
       true,
       FolderState::Unsupported,
       {},
       {"SCRIPT/S.DAT"}},
      {"half patched, backup copy unreadable",
       {"e0", "s1", "n1"},
       kNoTemps,
       true,
       {"e0", kUnreadable},
       true,
       FolderState::Unsupported,
       {},
       {"SCRIPT/S.DAT"},
       "differs SCRIPT/S.DAT"},
      {"another release's patch, a backup copy missing",
       {"e2", "s2", "n2"},
       kNoTemps,
       true,
       {kAbsent, "s0"},
       true,
       FolderState::Unsupported,
       {},
       {"VH.EXE", "SCRIPT/S.DAT"},
       "missing VH.EXE"},
      {"another release's patch, a backup copy differing",
       {"e2", "s2", "n2"},
       kNoTemps,
       true,
       {"e0", "s2"},
       true,
       FolderState::Unsupported,
       {},
       {"VH.EXE", "SCRIPT/S.DAT"},
       "differs SCRIPT/S.DAT"},
      {"another release's patch, the backup folder empty: the first copy named",
       {"e2", "s2", "n2"},
       kNoTemps,
       true,
       {kAbsent, kAbsent},
       true,
       FolderState::Unsupported,
       {},
       {"VH.EXE", "SCRIPT/S.DAT"},
       "missing VH.EXE"},
      {"another release's patch beside a complete backup",
       {"e2", "s2", "n2"},
       kNoTemps,
       true,
       kGoodBackup,
       true,
       FolderState::UnderAPatch},
      {"another release's patch that changed one file only",
       {"e1", "s2", "n1"},
       kNoTemps,
       true,
       kGoodBackup,
       true,
       FolderState::UnderAPatch},
      {"another release's patch without this release's derived target",
       {"e2", "s2", kAbsent},
       kNoTemps,
       true,
       kGoodBackup,
       true,
       FolderState::UnderAPatch},
      {"another release's patch left half way",
       {"e2", "s0", kAbsent},
       {kAbsent, "zz", kAbsent},
       true,
       kGoodBackup,
       false,
       FolderState::UnderAPatch},
      {"a source missing beside a complete backup",
       {"e2", kAbsent, kAbsent},
       kNoTemps,
       true,
       kGoodBackup,
       true,
       FolderState::UnderAPatch},
      {"a derived target holding something else",
       {"e1", "s1", "zz"},
       kNoTemps,
       true,
       kGoodBackup,
       true,
       FolderState::UnderAPatch},
      {"the original game, another release's derived target left beside it",
       {"e0", "s0", "n2"},
       kNoTemps,
       true,
       kGoodBackup,
       false,
       FolderState::UnderAPatch},
      {"the original game, a leftover temporary file beside it",
       {"e0", "s0", kAbsent},
       {kAbsent, "zz", kAbsent},
       true,
       kGoodBackup,
       false,
       FolderState::UnderAPatch},
      {"the original game with a derived target, no backup folder",
       {"e0", "s0", "n2"},
       kNoTemps,
       false,
       {},
       false,
       FolderState::Original},
      {"a derived target that did not read",
       {"e1", "s1", kUnreadable},
       kNoTemps,
       true,
       kGoodBackup,
       true,
       FolderState::UnderAPatch},
      {"a source missing, named once for its two rows",
       {"e0", kAbsent, kAbsent},
       kNoTemps,
       false,
       {},
       false,
       FolderState::Unsupported,
       {"SCRIPT/S.DAT"}},
      {"another version of the game",
       {"e9", "s0", kAbsent},
       kNoTemps,
       false,
       {},
       false,
       FolderState::Unsupported,
       {},
       {"VH.EXE"}},
  };
  for (const Case& c : cases) {
    // The cases share the same checks, so the name is what tells which one failed; the loop goes
    // on after a failure.
    SCOPED_TRACE(c.name);
    FolderSeen seen = folderOf(c);
    const Classification found = classify(kRows, seen);
    EXPECT_EQ(found.state, c.state);
    EXPECT_EQ(found.missing, c.missing);
    // Order counts in these lists: the names are expected in the order of kRows, VH.EXE before
    // SCRIPT/S.DAT.
    EXPECT_EQ(found.unrecognised, c.unrecognised);
    EXPECT_EQ(describe(found.backupFault), c.backupFault);
    // A file that an earlier release alone added, with the content it
    // wrote, tells of a patch as this release's added files do.
    if (c.added) {
      // Cleared so that the earlier release's file is the only added one. "only the added files
      // beside a complete backup" depends on it: with neither flag set, its folder equals that of
      // "the original game beside a complete backup", which expects OriginalBesideBackup instead
      // of UnderAPatch.
      seen.anythingAdded = false;
      seen.earlierAdded = true;
      EXPECT_EQ(classify(kRows, seen).state, c.state) << "with an earlier release's file";
    }
  }
}

}  // namespace
}  // namespace vh
