/*
 * Writes payload files to a staging folder and renames it to its final name. The two halves can be
 * called apart, so that a caller can work on the staging folder in between; writePayloadFolder()
 * joins them. Both resolve the target folder in the same way, and both remove the staging folder
 * on failure.
 */
#include "release/payload_writer.h"

#include "platform/path.h"
#include "platform/platform.h"

namespace vh::release {

namespace {

// Whether `folder` is a folder with nothing in it.
bool isEmptyFolder(const std::string& folder) {
  if (platform::entryKind(folder) != platform::EntryKind::Folder) return false;
  auto entries = platform::listEntries(folder);
  // A folder that cannot be listed counts as not empty, so it is refused as an output folder and
  // never removed by moveIntoPlace().
  return entries && entries->empty();
}

Result<std::string> absoluteFolder(const std::string& folder) {
  auto absolute = platform::absolutePath(folder);
  if (!absolute) return absolute.error();
  return platform::cleanPath(*absolute);
}

}  // namespace

std::string outputFolderProblem(const std::string& folder) {
  if (!platform::entryKind(folder) || isEmptyFolder(folder)) return {};
  return "output folder " + folder + " exists and is not an empty folder";
}

Result<std::string> writeStagingFolder(platform::FileSystem& fs,
                                       const std::vector<PayloadFile>& files,
                                       const std::string& folder) {
  auto absolute = absoluteFolder(folder);
  if (!absolute) return absolute.error();
  // The suffix names a neighbour only if the path has no trailing separator: "/r/out" gives
  // "/r/out.partial", but "/r/out/" would give a folder inside the target.
  const std::string staging = *absolute + ".partial";
  // What an interrupted run left goes first, or its files would end up in the new payload.
  Status ok = fs.removeTree(staging);
  if (ok) ok = fs.makeDirs(staging);
  for (const PayloadFile& file : files) {
    if (!ok) break;
    const std::string path = platform::joinPath(staging, file.name);
    // A name such as "docs/a.txt" needs its folder before the file can be written.
    ok = fs.makeDirs(platform::dirPart(path));
    if (ok) ok = fs.writeFile(path, file.content, {.executable = file.executable});
  }
  if (!ok) {
    (void)fs.removeTree(staging);
    return ok.error();
  }
  return staging;
}

Status moveIntoPlace(platform::FileSystem& fs, const std::string& staging,
                     const std::string& folder) {
  auto absolute = absoluteFolder(folder);
  Status ok = absolute ? Status() : Status(absolute.error());
  // outputFolderProblem() allowed an empty folder there, which not every
  // system's rename replaces.
  if (ok && isEmptyFolder(*absolute)) ok = fs.remove(*absolute);
  if (ok) ok = fs.rename(staging, *absolute);
  // This also covers a target path that could not be resolved.
  if (!ok) (void)fs.removeTree(staging);
  return ok;
}

Status writePayloadFolder(platform::FileSystem& fs, const std::vector<PayloadFile>& files,
                          const std::string& folder) {
  auto staging = writeStagingFolder(fs, files, folder);
  if (!staging) return staging.error();
  return moveIntoPlace(fs, *staging, folder);
}

}  // namespace vh::release
