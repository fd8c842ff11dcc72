// The earlier releases that a new release follows (--previous): what each
// added to a game folder, read from its out folder or its payload folder.
#pragma once

#include <string>
#include <vector>

#include "payload/earlier_files.h"
#include "platform/platform.h"
#include "support/result.h"

namespace vh::release {

/// What an earlier release added to a game folder: each derived row's
/// target with its digest, each document its payload carries at its place
/// in the game folder, and whole the record of the releases before it that
/// its own payload carries, so that a release knows every release before
/// its last. `dir` is the release's out folder (its payload in "payload/")
/// or a payload folder itself. Read through `fs`; fails with "--previous
/// DIR: " and what is wrong: no manifest, a damaged manifest or record, a
/// file that cannot be read.
Result<std::vector<payload::EarlierFile>> readEarlierRelease(platform::FileSystem& fs,
                                                             const std::string& dir);

/// The record a release made after the earlier releases in `dirs` carries:
/// what all of them added, or every problem with them, one line each.
struct EarlierRecord {
  std::vector<payload::EarlierFile> files;  ///< sorted, each once
  std::vector<std::string> problems;
};

/// readEarlierRelease() of every folder in `dirs`, together.
EarlierRecord readEarlierReleases(platform::FileSystem& fs, const std::vector<std::string>& dirs);

}  // namespace vh::release
