#include "app/observe.h"

#include <set>

#include "app/earlier_added.h"
#include "app/names.h"
#include "app/session.h"
#include "gamefs/find_ci.h"
#include "gamefs/write_file.h"
#include "payload/digest.h"
#include "platform/path.h"

namespace vh {
namespace {

// The files of the backup folder that are no copy of this release's
// in-place originals, which a restore must not remove with the folder: an
// earlier release may have patched, and backed up, a file that this one
// does not patch. Listed through `fs`; a link is not entered, since the
// folder's removal takes the link alone, and nothing it leads to is lost.
class BackupWalk {
 public:
  BackupWalk(platform::FileSystem& fs, const std::vector<entry>& rows, FolderSeen& seen)
      : fs_(fs), seen_(seen) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].inPlace() && seen.rows[i].backup.found())
        copies_.insert(seen.rows[i].backup.path);
    }
  }

  // Walks a folder of the backup, `relative` its "/"-separated path there
  // with a closing "/" (empty for the backup folder itself).
  void walk(const std::string& folder, const std::string& relative) {
    auto names = fs_.listDir(folder);
    if (!names) {
      if (seen_.backupListError.empty()) seen_.backupListError = names.text();
      return;
    }
    for (const std::string& name : *names) {
      const std::string path = platform::joinPath(folder, name);
      if (copies_.count(path) != 0) continue;
      const std::optional<platform::EntryKind> kind = platform::entryKind(path);
      if (kind == platform::EntryKind::Link) continue;
      if (kind == platform::EntryKind::Folder) {
        walk(path, relative + name + "/");
      } else {
        seen_.backupOthers.push_back(relative + name);
      }
    }
  }

 private:
  platform::FileSystem& fs_;
  FolderSeen& seen_;
  std::set<std::string> copies_;
};

}  // namespace

Seen seeFile(platform::FileSystem& fs, std::string_view base, std::string_view relative, bool hash,
             Bytes* content) {
  Seen seen;
  FoundPath found = findCI(fs, base, relative);
  if (!found.found) return seen;
  seen.path = std::move(found.path);
  if (!hash) return seen;
  auto read = fs.readFile(seen.path);
  // A file that is found but does not read keeps its path, with the reason in readError and no
  // digest.
  if (!read) {
    seen.readError = read.text();
    return seen;
  }
  if (auto digest = payload::sha(*read)) {
    seen.digest = std::move(*digest);
  } else {
    seen.digestError = digest.text();
  }
  // Moved out last, because the hash needs the bytes; the content is handed over even when hashing
  // failed.
  if (content != nullptr) *content = std::move(*read);
  return seen;
}

Status observeGame(platform::FileSystem& fs, Game& game) {
  FolderSeen& seen = game.seen;
  const std::string& dir = game.gameDir;
  seen.gameExe = findCI(fs, dir, names::kGameExe).found;
  seen.backupDir = findCI(fs, dir, names::kBackupDir).path;
  seen.removedBackupDir = findCI(fs, dir, names::kRemovedBackupDir).path;

  // The first source that a game the run works on cannot do without.
  Status sourceProblem;
  std::map<std::string, Seen> sources;  // each distinct source, seen once
  for (const entry& row : game.rows) {
    RowSeen& rowSeen = seen.rows.emplace_back();
    if (auto known = sources.find(row.Source); known != sources.end()) {
      rowSeen.source = known->second;
    } else {
      Bytes content;
      rowSeen.source = seeFile(fs, dir, row.Source, true, &content);
      const Seen& source = rowSeen.source;
      if (source.found() && source.readError.empty()) {
        game.originals.emplace(row.Source, std::move(content));
      }
      if (sourceProblem && !source.readError.empty()) {
        sourceProblem = Error{"cannot read " + row.Source + ": " + source.readError};
      } else if (sourceProblem && !source.digestError.empty()) {
        sourceProblem = Error{nothingChanged(source.digestError)};
      }
      sources.emplace(row.Source, source);
    }
    if (!row.inPlace()) rowSeen.target = seeFile(fs, dir, row.Target, true);
    // Only an in-place target's temporary file can stand in for its target.
    rowSeen.temp = seeFile(fs, dir, temporaryPathOf(row.Target), row.inPlace());
    if (row.inPlace() && !seen.backupDir.empty()) {
      Bytes content;
      rowSeen.backup = seeFile(fs, seen.backupDir, row.Source, true, &content);
      if (rowSeen.backup.digest == row.SrcSha) game.backups.emplace(row.Source, std::move(content));
    }
  }
  if (seen.gameExe && !sourceProblem) return sourceProblem;
  if (!seen.backupDir.empty()) BackupWalk(fs, game.rows, seen).walk(seen.backupDir, "");

  for (const payload::AddedFile& added : payload::kAddedFiles) {
    seen.added.push_back(seeFile(fs, dir, added.gamePath, false));
  }
  for (std::string_view name : payload::addedTopLevel()) {
    seen.anythingAdded = seen.anythingAdded || findCI(fs, dir, name).found;
  }
  seen.earlier = findEarlierAdded(fs, game);
  const EarlierAdded inRestore = restoreView(seen.earlier);
  seen.earlierAdded = !inRestore.toRemove.empty() || !inRestore.unread.empty();
  return {};
}

}  // namespace vh
