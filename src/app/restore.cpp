// Restoring the original files from the backup folder.
#include "app/digest.h"
#include "app/names.h"
#include "app/run.h"
#include "gamefs/find_ci.h"
#include "gamefs/write_file.h"
#include "platform/path.h"

namespace vh {
namespace {

// Where an in-place original goes back: the target as found on disk or, when
// an interrupted write left only its temporary file, the name that file stands
// for. A target that has vanished is put back into its folder, since the
// backup is about to go: an original must never be lost.
Result<std::string> restoreDestination(Session& session, const std::string& gameDir,
                                       const entry& row) {
  FoundPath target = findCI(session.fs, gameDir, row.Target);
  if (target.found) return target.path;
  FoundPath temp = findCI(session.fs, gameDir, temporaryPathOf(row.Target));
  if (temp.found) return temp.path.substr(0, temp.path.size() - kTempSuffix.size());
  const std::size_t slash = row.Target.rfind('/');
  if (slash == std::string::npos) return platform::joinPath(gameDir, row.Target);
  FoundPath folder = findCI(session.fs, gameDir, row.Target.substr(0, slash));
  if (!folder.found) return Error{"its folder was not found"};
  return platform::joinPath(folder.path, row.Target.substr(slash + 1));
}

// Removes what the patch added besides the targets; failures are ignored.
void removeExtras(Session& session, const std::string& gameDir) {
  for (std::string_view name : {names::kLanguageList, names::kReadme}) {
    const std::string path = platform::joinPath(gameDir, name);
    (void)session.fs.remove(path);
    (void)session.fs.remove(temporaryPathOf(path));
  }
  (void)session.fs.removeTree(platform::joinPath(gameDir, names::kDocsDir));
}

// Whether anything the patch added is still there. While it is, the backup
// stays, so that the next run still recognises the folder and offers to
// finish the restore.
bool somethingAddedRemains(Session& session, const std::string& gameDir,
                           const std::vector<entry>& rows) {
  for (const entry& row : rows) {
    if (row.inPlace()) continue;
    if (findCI(session.fs, gameDir, row.Target).found ||
        findCI(session.fs, gameDir, temporaryPathOf(row.Target)).found) {
      return true;
    }
  }
  for (std::string_view name : {names::kLanguageList, names::kReadme, names::kDocsDir}) {
    if (findCI(session.fs, gameDir, name).found) return true;
  }
  return false;
}

}  // namespace

int restore(Session& session, const std::string& gameDir, const std::vector<entry>& rows) {
  const std::string backupDir = findCI(session.fs, gameDir, names::kBackupDir).path;
  session.print("\nRestoring original files...");

  // The whole backup is verified before anything changes.
  std::map<std::string, Bytes> savedOriginals;
  for (const entry& row : rows) {
    if (!row.inPlace()) continue;
    FoundPath saved = findCI(session.fs, backupDir, row.Source);
    if (!saved.found) {
      return session.fail("backup of " + row.Source + " is missing. Nothing was changed.");
    }
    auto content = session.fs.readFile(saved.path);
    auto digest = content ? sha(*content) : Result<std::string>(std::string());
    if (!digest) return session.fail(digest.text() + "\nNothing was changed.");
    if (!content || *digest != row.SrcSha) {
      return session.fail("backup of " + row.Source + " is damaged. Nothing was changed.");
    }
    savedOriginals[row.Source] = std::move(*content);
  }

  // Each original is on stable storage, folder entry included, before the
  // backup that holds its copy is removed.
  for (const entry& row : rows) {
    if (row.inPlace()) {
      auto destination = restoreDestination(session, gameDir, row);
      Status written = destination.status();
      if (written) written = writeFile(session.fs, *destination, savedOriginals.at(row.Source));
      if (written) written = session.fs.syncDir(platform::dirPart(*destination));
      if (!written) return session.fail("cannot restore " + row.Source + ": " + written.text());
      continue;
    }
    if (FoundPath target = findCI(session.fs, gameDir, row.Target); target.found) {
      (void)session.fs.remove(target.path);
    }
    if (FoundPath temp = findCI(session.fs, gameDir, temporaryPathOf(row.Target)); temp.found) {
      (void)session.fs.remove(temp.path);
    }
  }

  removeExtras(session, gameDir);
  if (!somethingAddedRemains(session, gameDir, rows)) (void)session.fs.removeTree(backupDir);
  session.print("Done. Your original game is back.");
  return session.finish(0);
}

}  // namespace vh
