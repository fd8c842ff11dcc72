/*
 * Loads a release file and collects the reasons why no payload can be made from it. loadRelease()
 * fills the inputs, then runs rowProblems(), which looks only at the rows, and missingInputs(),
 * which looks at the disk. The build relies on both: unique targets and patch names keep its files
 * apart, and the inputs are known to exist before the slow work starts.
 */
#include "release/release_check.h"

#include <algorithm>
#include <map>
#include <set>

#include "payload/names.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "text/text.h"

namespace vh::release {
namespace {

std::string_view folderOf(std::string_view path) {
  std::size_t slash = path.rfind('/');
  // A path without a slash gives an empty folder, so two files at the top of the game count as
  // being in one folder.
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string lineNote(int a, int b) {
  return " (lines " + std::to_string(a) + " and " + std::to_string(b) + ")";
}

bool isFile(const std::string& path) {
  return platform::entryKind(path) == platform::EntryKind::File;
}

}  // namespace

// Folders are dropped, so "data/en.pak" and "mods/en.pak" both give "en.pak.bsdiff"; rowProblems()
// reports such a clash.
std::string patchFileName(std::string_view target) {
  std::size_t slash = target.rfind('/');
  std::string_view name = slash == std::string_view::npos ? target : target.substr(slash + 1);
  return std::string(name) + ".bsdiff";
}

std::vector<std::string> rowProblems(const std::vector<ReleaseRow>& rows) {
  std::vector<std::string> problems;
  // The maps point into `rows`, which stays unchanged throughout.
  std::map<std::string, const ReleaseRow*> byTarget;
  std::map<std::string, const ReleaseRow*> byPatch;
  for (const ReleaseRow& row : rows) {
    auto [seen, fresh] = byTarget.emplace(text::foldKey(row.target), &row);
    if (!fresh) {
      problems.push_back("two rows with the target " + row.target +
                         lineNote(seen->second->line, row.line));
    }
    if (!row.inPlace() && folderOf(row.target) != folderOf(row.source)) {
      problems.push_back("derived target " + row.target + " is not in the folder of its source " +
                         row.source + " (line " + std::to_string(row.line) + ")");
    }
    std::string patch = patchFileName(row.target);
    auto [other, unique] = byPatch.emplace(text::foldKey(patch), &row);
    // Rows with the same target need the same patch name as well; testing `fresh` keeps that one
    // mistake from being reported twice.
    if (!unique && fresh) {
      problems.push_back("patch file name clash: " + other->second->target + " and " + row.target +
                         " both need " + patch + lineNote(other->second->line, row.line));
    }
  }
  return problems;
}

std::vector<std::string> missingInputs(const ReleaseInputs& inputs) {
  std::vector<std::string> problems;
  std::set<std::string> reported;
  auto require = [&](const std::string& dir, std::string_view name, const char* what) {
    const std::string path = platform::joinPath(dir, name);
    // The path is recorded only when the file is missing, and the insert fails the second time, so
    // a source shared by several rows gives one line.
    if (!isFile(path) && reported.insert(path).second) problems.push_back(what + path);
  };
  for (const ReleaseRow& row : inputs.rows) {
    require(inputs.originalDir, row.source, "missing file: ");
    require(inputs.translatedDir, row.target, "missing file: ");
  }
  // The documents every payload carries, under their names in the payload.
  for (const payload::AddedFile& added : payload::kAddedFiles) {
    require(inputs.docsDir, added.payloadName, "missing document: ");
  }
  return problems;
}

LoadedRelease loadRelease(platform::FileSystem& fs, const std::string& originalDir,
                          const std::string& translatedDir, const std::string& rowsFile,
                          const std::string& docsDir) {
  // The folders are set from the start, so they are filled in even when the release file cannot be
  // read or parsed.
  LoadedRelease release{{originalDir, translatedDir, docsDir, {}}, {}};
  auto text = fs.readFile(rowsFile);
  if (!text) {
    release.problems.push_back(text.text());
    return release;
  }
  auto rows = parseReleaseFile(asText(*text));
  if (!rows) {
    release.problems.push_back(rows.text());
    return release;
  }
  release.inputs.rows = std::move(*rows);
  release.problems = rowProblems(release.inputs.rows);
  // The disk is checked even if the rows have problems, so that one run shows both kinds.
  for (std::string& p : missingInputs(release.inputs)) release.problems.push_back(std::move(p));
  return release;
}

}  // namespace vh::release
