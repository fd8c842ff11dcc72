// A fresh folder for the rehearsal, removed with everything in it.
#pragma once

#include <cstdint>
#include <string>

#include "support/result.h"

namespace vh::release {

/// A scratch folder, removed with its contents when the object goes.
class ScratchFolder {
 public:
  /// A new folder made by platform::makeScratchFolder() with room for
  /// `bytes` (the system's temporary folder).
  explicit ScratchFolder(std::uint64_t bytes);
  /// The folder `path`, made empty: whatever a run that was killed left
  /// there is removed first.
  explicit ScratchFolder(const std::string& path);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  /// The folder, or why none could be made.
  const Result<std::string>& path() const { return path_; }

 private:
  Result<std::string> path_;
};

/// Where the rehearsal of a release into `outDir` works: beside the out
/// folder, on the same disk, named after it ("<out>.rehearsal").
Result<std::string> rehearsalFolderFor(const std::string& outDir);

}  // namespace vh::release
