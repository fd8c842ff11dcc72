// The checks that a release passes before any patch is made.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "release/release_file.h"

namespace vh::release {

/// Where a release's files are.
struct ReleaseInputs {
  std::string originalDir;    ///< the game as released
  std::string translatedDir;  ///< the game as the patch leaves it
  std::string docsDir;        ///< the four documents
  std::vector<ReleaseRow> rows;
};

/// The name of a row's patch file: the last element of its target plus
/// ".bsdiff".
std::string patchFileName(std::string_view target);

/// Everything wrong with the rows themselves, one line each: two rows with
/// one target, a derived target outside its source's folder, two rows whose
/// patch files would have one name. Names are compared by text::foldKey,
/// as the patcher finds files whatever the letter case of their names.
std::vector<std::string> rowProblems(const std::vector<ReleaseRow>& rows);

/// Every source, target or document that is not a file (a link to one is
/// not: links are never followed), one line each.
std::vector<std::string> missingInputs(const ReleaseInputs& inputs);

/// A release read from its release file, with every problem that keeps it
/// from being made, one line each (none when it can be made).
struct LoadedRelease {
  ReleaseInputs inputs;
  std::vector<std::string> problems;
};

/// Reads the release file `rowsFile` through `fs`, parses it and checks the
/// rows and the files they name (rowProblems() and missingInputs()).
LoadedRelease loadRelease(platform::FileSystem& fs, const std::string& originalDir,
                          const std::string& translatedDir, const std::string& rowsFile,
                          const std::string& docsDir);

}  // namespace vh::release
