/*
 * Lays a folder of payload files into a blank patcher and puts the result at its final path. The
 * blank and the whole folder are read into memory and laid before anything is written, so a
 * failure up to that point leaves no temporary file behind.
 */
#include "release/payload_folder.h"

#include <utility>
#include <vector>

#include "payload/laid_payload.h"
#include "payload/names.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "release/folder_tree.h"

namespace vh::release {

namespace {

// Every file under `dir`, named "data/<relative path>".
Result<std::vector<std::pair<std::string, Bytes>>> readPayloadFolder(platform::FileSystem& fs,
                                                                     const std::string& dir) {
  // Checked before listing, so that a missing path or a plain file gets a message that names it.
  if (platform::entryKind(dir) != platform::EntryKind::Folder) {
    return Error{dir + " is not a folder"};
  }
  auto entries = listTree(dir);
  if (!entries) return entries.error();
  std::vector<std::pair<std::string, Bytes>> files;
  for (const std::string& rel : pathsOfKind(*entries, platform::EntryKind::File)) {
    auto bytes = fs.readFile(platform::joinPath(dir, rel));
    if (!bytes) return bytes.error();
    files.emplace_back(payload::storeName(rel), std::move(*bytes));
  }
  return files;
}

}  // namespace

Status layPayloadFolder(platform::FileSystem& fs, const std::string& blank,
                        const std::string& payloadDir, const std::string& out) {
  auto blankBytes = fs.readFile(blank);
  if (!blankBytes) return blankBytes.error();
  auto files = readPayloadFolder(fs, payloadDir);
  if (!files) return files.error();
  std::vector<payload::StoreFile> views;
  for (const auto& [name, bytes] : *files) views.push_back({name, bytes});
  auto finished = payload::layPayload(*blankBytes, views);
  if (!finished) return Error{blank + ": " + finished.text()};
  const std::string temp = out + ".vhlay-tmp";
  Status ok = fs.writeFile(temp, *finished, {.executable = true});
  // The rename runs only after a complete write; until then `out` is untouched.
  if (ok) ok = fs.rename(temp, out);
  // The outcome of the removal is dropped so that the caller gets the write or rename error that
  // led here.
  if (!ok) (void)fs.remove(temp);
  return ok;
}

}  // namespace vh::release
