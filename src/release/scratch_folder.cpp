/*
 * Creates a scratch folder on construction and removes it on destruction, keeping any creation
 * error in path_ for the caller to check.
 */
#include "release/scratch_folder.h"

#include "platform/path.h"
#include "platform/platform.h"

namespace vh::release {
namespace {

Result<std::string> freshFolder(const std::string& path) {
  platform::FileSystem& fs = platform::realFileSystem();
  Status ok = fs.removeTree(path);
  // Runs only if the removal succeeded, so the first error is the one returned.
  if (ok) ok = fs.makeDirs(path);
  if (!ok) return ok.error();
  return path;
}

}  // namespace

ScratchFolder::ScratchFolder(std::uint64_t bytes)
    : path_(platform::makeScratchFolder("vh-release", bytes)) {}

ScratchFolder::ScratchFolder(const std::string& path) : path_(freshFolder(path)) {}

ScratchFolder::~ScratchFolder() {
  // A failed creation leaves no path to remove; a failed removal is ignored, since a destructor
  // cannot return it.
  if (path_) (void)platform::realFileSystem().removeTree(*path_);
}

Result<std::string> rehearsalFolderFor(const std::string& outDir) {
  auto absolute = platform::absolutePath(outDir);
  if (!absolute) return absolute.error();
  return platform::cleanPath(*absolute) + ".rehearsal";
}

}  // namespace vh::release
