// vh-run-floor patch|restore PAYLOAD_DIR GAME_DIR
//
// Does the file work of a patch run (or a restore run) on GAME_DIR and
// nothing else: reads what the run reads, takes SHA-256 of everything the run
// hashes, and writes as many bytes as the run writes with the same flushes
// and renames. The new files' bytes are stand-ins of the right sizes, since
// building them (bzip2 decoding and patching) is what the floor leaves out.
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "gamefs/find_ci.h"
#include "gamefs/write_file.h"
#include "payload/digest.h"
#include "payload/manifest.h"
#include "platform/path.h"
#include "platform/platform.h"

namespace {

using namespace vh;

platform::FileSystem& fs = platform::realFileSystem();

Bytes mustRead(const std::string& path) {
  auto content = fs.readFile(path);
  if (!content) {
    std::fprintf(stderr, "%s\n", content.text().c_str());
    std::exit(1);
  }
  return std::move(*content);
}

void must(const Status& status) {
  if (!status) {
    std::fprintf(stderr, "%s\n", status.text().c_str());
    std::exit(1);
  }
}

// The size a target will have, filled with the source's bytes.
Bytes standIn(const Bytes& source, std::int64_t size) {
  Bytes out(static_cast<std::size_t>(size));
  for (std::size_t i = 0; i < out.size(); i += source.size() ? source.size() : out.size()) {
    std::memcpy(out.data() + i, source.data(), std::min(source.size(), out.size() - i));
  }
  return out;
}

std::size_t hashed = 0;
void hash(const Bytes& data) { hashed += payload::sha(data)->size(); }

int patchFloor(const std::vector<entry>& rows, const std::string& game) {
  std::map<std::string, Bytes> originals;
  std::map<std::string, std::string> paths;
  for (const entry& row : rows) {
    if (originals.count(row.Source)) continue;
    paths[row.Source] = findCI(fs, game, row.Source).path;
    originals[row.Source] = mustRead(paths[row.Source]);
    hash(originals[row.Source]);
  }
  std::vector<Bytes> built;
  for (const entry& row : rows) {
    built.push_back(standIn(originals[row.Source], row.DstSize));
    hash(built.back());
  }
  const std::string backup = platform::joinPath(game, "VH-Multilingual-Backup");
  std::set<std::string> folders{game};
  for (const entry& row : rows) {
    if (!row.inPlace()) continue;
    const std::string path = platform::joinPath(backup, row.Source);
    must(fs.makeDirs(platform::dirPart(path)));
    folders.insert(platform::dirPart(path));
    folders.insert(backup);
    must(fs.writeFile(path, originals[row.Source], {.exclusive = false, .flush = true}));
  }
  for (const std::string& folder : folders) must(fs.syncDir(folder));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const entry& row = rows[i];
    std::string dest = paths[row.Source];
    if (!row.inPlace()) {
      dest = platform::joinPath(platform::dirPart(dest), platform::lastElement(row.Target));
    }
    must(writeFile(fs, dest, built[i]));
  }
  return 0;
}

int restoreFloor(const std::vector<entry>& rows, const std::string& game) {
  // The check reads and hashes every source and every derived target.
  std::set<std::string> seen;
  for (const entry& row : rows) {
    if (seen.insert(row.Source).second) hash(mustRead(findCI(fs, game, row.Source).path));
    if (!row.inPlace()) hash(mustRead(findCI(fs, game, row.Target).path));
  }
  const std::string backup = findCI(fs, game, "VH-Multilingual-Backup").path;
  std::map<std::string, Bytes> saved;
  for (const entry& row : rows) {
    if (!row.inPlace()) continue;
    saved[row.Source] = mustRead(findCI(fs, backup, row.Source).path);
    hash(saved[row.Source]);
  }
  for (const entry& row : rows) {
    FoundPath target = findCI(fs, game, row.Target);
    if (row.inPlace()) {
      must(writeFile(fs, target.path, saved[row.Source]));
      must(fs.syncDir(platform::dirPart(target.path)));
    } else {
      (void)fs.remove(target.path);
    }
  }
  (void)fs.remove(platform::joinPath(game, "LANGUAGE.TXT"));
  (void)fs.remove(platform::joinPath(game, "VH-Multilingual-README.txt"));
  (void)fs.removeTree(platform::joinPath(game, "VH-Multilingual-Docs"));
  (void)fs.removeTree(backup);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "patch") != 0 && std::strcmp(argv[1], "restore") != 0)) {
    std::fprintf(stderr, "usage: vh-run-floor patch|restore PAYLOAD_DIR GAME_DIR\n");
    return 2;
  }
  Bytes manifest = mustRead(platform::joinPath(argv[2], "manifest.json"));
  auto rows = decodeManifest(manifest);
  if (!rows) {
    std::fprintf(stderr, "manifest damaged\n");
    return 1;
  }
  return std::strcmp(argv[1], "patch") == 0 ? patchFloor(*rows, argv[3])
                                            : restoreFloor(*rows, argv[3]);
}
