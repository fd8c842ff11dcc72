// A fresh folder for the rehearsal, removed with everything in it.
#pragma once

#include <cstdint>
#include <string>

#include "support/result.h"

namespace vh::release {

/// A new folder made by platform::makeScratchFolder() with room for
/// `bytes`, removed with its contents when the object goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::uint64_t bytes);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  /// The folder, or why none could be made.
  const Result<std::string>& path() const { return path_; }

 private:
  Result<std::string> path_;
};

}  // namespace vh::release
