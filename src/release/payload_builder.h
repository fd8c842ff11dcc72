// Builds a payload in memory: manifest, one patch per row, documents.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "payload/earlier_files.h"
#include "platform/platform.h"
#include "release/release_check.h"
#include "support/bytes.h"
#include "support/result.h"

namespace vh::release {

/// One file of the payload folder.
struct PayloadFile {
  std::string name;  ///< file name inside the payload folder
  Bytes content;
  bool executable = false;  ///< whether the file is a program to run
};

/// What the build tells its caller after each row.
struct RowDone {
  std::size_t done = 0;   ///< rows finished so far, this one included
  std::size_t total = 0;  ///< rows in the release
  const ReleaseRow* row = nullptr;
  std::size_t targetSize = 0;
  std::size_t patchSize = 0;
  double seconds = 0;  ///< time spent on this row
};

/// Receives progress; called from one thread at a time.
using ProgressFn = std::function<void(const RowDone&)>;

/// The payload's files in their final order: "manifest.json", then
/// "earlier-files.json" with the record of `earlier` when it holds any
/// (beside the manifest, as both describe the game folder rather than carry
/// its content; a first release carries none), the patches in row order,
/// then the documents. A patch equal to an earlier row's is not stored
/// again: the row's manifest entry names the earlier patch file.
/// Every patch is applied with the patcher's engine and its result checked
/// by digest before the payload is returned. `threads` rows are worked on at
/// once, each reading through `fs`. The inputs must have passed
/// rowProblems() and missingInputs().
Result<std::vector<PayloadFile>> buildPayload(platform::FileSystem& fs, const ReleaseInputs& inputs,
                                              const std::vector<payload::EarlierFile>& earlier,
                                              const ProgressFn& progress, unsigned threads);

}  // namespace vh::release
