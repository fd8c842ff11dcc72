/*
 * Gathers what earlier releases added to a game folder into one list of game paths and digests.
 * Each given folder is first resolved to its payload folder, whose manifest, known added files and
 * carried record are then read in turn into a single list. The first error ends the reading of
 * that folder, but the other folders are still read, so one run reports the problems of several.
 */
#include "release/earlier_release.h"

#include <algorithm>

#include "payload/digest.h"
#include "payload/manifest.h"
#include "payload/names.h"
#include "platform/path.h"

namespace vh::release {
namespace {

bool isFile(const std::string& path) {
  return platform::entryKind(path) == platform::EntryKind::File;
}

// The payload folder of an earlier release: its out folder's "payload", or
// the folder itself when it is a payload folder ("vh-release payload --out").
Result<std::string> payloadFolderOf(const std::string& dir) {
  // The order matters: when both places hold a manifest, the "payload" subfolder wins over the
  // folder itself.
  for (std::string candidate : {platform::joinPath(dir, "payload"), dir}) {
    if (isFile(platform::joinPath(candidate, payload::kManifestName))) return candidate;
  }
  return Error{"no payload found (no " + std::string(payload::kManifestName) +
               " in it or in its payload folder)"};
}

// `what` said of the payload file `name`, named by its place under the
// folder that --previous gave.
Error damagedFile(const std::string& dir, const std::string& folder, std::string_view name,
                  const std::string& what) {
  const std::string under = folder == dir ? std::string(name) : platform::joinPath("payload", name);
  return Error{under + ": " + what};
}

Result<std::vector<payload::EarlierFile>> readAdded(platform::FileSystem& fs,
                                                    const std::string& dir) {
  auto folder = payloadFolderOf(dir);
  if (!folder) return folder.error();
  std::vector<payload::EarlierFile> added;

  auto manifest = fs.readFile(platform::joinPath(*folder, payload::kManifestName));
  if (!manifest) return manifest.error();
  auto rows = decodeManifest(*manifest);
  if (!rows) return damagedFile(dir, *folder, payload::kManifestName, rows.text());
  for (const entry& row : *rows) {
    if (!row.inPlace()) added.push_back({row.Target, row.DstSha});
  }

  for (const payload::AddedFile& file : payload::kAddedFiles) {
    const std::string path = platform::joinPath(*folder, file.payloadName);
    // An absent file is skipped, while one that is there but cannot be read fails the whole
    // folder.
    if (!isFile(path)) continue;
    auto content = fs.readFile(path);
    if (!content) return content.error();
    auto digest = payload::sha(*content);
    if (!digest) return digest.error();
    added.push_back({std::string(file.gamePath), std::move(*digest)});
  }

  if (const std::string path = platform::joinPath(*folder, payload::kEarlierFilesName);
      isFile(path)) {
    auto record = fs.readFile(path);
    if (!record) return record.error();
    auto before = payload::decodeEarlierFiles(*record);
    if (!before) return damagedFile(dir, *folder, payload::kEarlierFilesName, before.text());
    // Appended as they are, so the list is unsorted and may repeat entries until
    // readEarlierReleases() merges it.
    added.insert(added.end(), before->begin(), before->end());
  }
  return added;
}

}  // namespace

Result<std::vector<payload::EarlierFile>> readEarlierRelease(platform::FileSystem& fs,
                                                             const std::string& dir) {
  auto added = readAdded(fs, dir);
  if (!added) return Error{"--previous " + dir + ": " + added.text()};
  return added;
}

EarlierRecord readEarlierReleases(platform::FileSystem& fs, const std::vector<std::string>& dirs) {
  EarlierRecord record;
  for (const std::string& dir : dirs) {
    auto added = readEarlierRelease(fs, dir);
    if (!added) {
      // A failed folder adds nothing to the files, not even the rows read before its error; a
      // record with problems is therefore incomplete.
      record.problems.push_back(added.text());
      continue;
    }
    record.files.insert(record.files.end(), added->begin(), added->end());
  }
  // Sorting comes first because std::unique drops only neighbouring equals. Given releases A and
  // B, where B's record already holds A's files, each of those arrives twice and is kept once.
  std::sort(record.files.begin(), record.files.end());
  record.files.erase(std::unique(record.files.begin(), record.files.end()), record.files.end());
  return record;
}

}  // namespace vh::release
