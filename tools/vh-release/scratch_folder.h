// A fresh folder for the rehearsal, removed with everything in it.
#pragma once

#include <cstdint>
#include <filesystem>

namespace vh::release {

/// A new folder under $TMPDIR when that is set; otherwise in shared memory
/// (/dev/shm) when it has room for `bytes`, since the patcher flushes every
/// file it writes and a flush costs nothing there; otherwise under /tmp.
/// Removed with its contents when the object goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::uintmax_t bytes);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  /// The folder, or an empty path when none could be made (errno says why).
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// The bytes of every file under `folder`.
std::uintmax_t folderSize(const std::filesystem::path& folder);

}  // namespace vh::release
