/*
 * Stages the payload in a sibling folder, the output name plus ".partial", and gives it the final
 * name in one rename as the last step. outputFolderProblem() is the check to make beforehand;
 * writePayloadFolder() then runs the two steps and passes on the first error.
 */
#include "payload_writer.h"

#include "file_io.h"

namespace vh::mkpayload {

namespace fs = std::filesystem;

std::string outputFolderProblem(const fs::path& folder) {
  std::error_code ec;
  // symlink_status() does not follow links, so a dangling link counts as existing and is then
  // refused as no folder.
  if (!fs::exists(fs::symlink_status(folder, ec))) return {};
  if (!fs::is_directory(folder, ec) || !fs::is_empty(folder, ec)) {
    return "output folder " + folder.string() + " exists and is not an empty folder";
  }
  return {};
}

namespace {

fs::path absoluteFolder(const fs::path& folder) {
  fs::path absolute = fs::absolute(folder).lexically_normal();
  // "/a/out/" ends in an empty file name; without this step ".partial" would land inside the
  // folder, not beside it.
  if (!absolute.has_filename()) absolute = absolute.parent_path();
  return absolute;
}

}  // namespace

Result<fs::path> writeStagingFolder(const std::vector<PayloadFile>& files, const fs::path& folder) {
  fs::path staging = absoluteFolder(folder);
  staging += ".partial";

  std::error_code ec;
  fs::remove_all(staging, ec);
  // create_directories() returns false for a folder that already exists, so leftovers that could
  // not be removed stop the run here.
  if (!fs::create_directories(staging, ec) || ec) {
    return Error{"mkdir " + staging.string() + ": " + ec.message()};
  }
  for (const PayloadFile& file : files) {
    fs::path path = staging / file.name;
    if (fs::create_directories(path.parent_path(), ec); ec) {
      fs::remove_all(staging, ec);
      return Error{"mkdir " + path.parent_path().string() + ": " + ec.message()};
    }
    Status ok = writeWholeFile(path, file.content);
    if (ok && file.executable) {
      fs::permissions(path, fs::perms(0755), ec);
      if (ec) ok = Error{"chmod " + path.string() + ": " + ec.message()};
    }
    if (!ok) {
      fs::remove_all(staging, ec);
      return ok.error();
    }
  }
  return staging;
}

Status moveIntoPlace(const fs::path& staging, const fs::path& folder) {
  fs::path absolute = absoluteFolder(folder);
  std::error_code ec;
  // rename() replaces an empty folder, which outputFolderProblem() allowed.
  fs::rename(staging, absolute, ec);
  if (ec) {
    // Built before the cleanup, which overwrites ec.
    Error failed{"rename " + staging.string() + " " + absolute.string() + ": " + ec.message()};
    fs::remove_all(staging, ec);
    return failed;
  }
  return {};
}

Status writePayloadFolder(const std::vector<PayloadFile>& files, const fs::path& folder) {
  auto staging = writeStagingFolder(files, folder);
  if (!staging) return staging.error();
  return moveIntoPlace(*staging, folder);
}

}  // namespace vh::mkpayload
