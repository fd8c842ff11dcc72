#include "app/folder_state.h"

#include <algorithm>

#include "app/names.h"
#include "text/text.h"

namespace vh {
namespace {

void addOnce(std::vector<std::string>& list, const std::string& name) {
  if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

// Whether anything but the sources shows that a patch was there: a derived
// target, a temporary file beside a target, a file the patch adds, or one
// that an earlier release added.
bool patchTraces(const std::vector<entry>& rows, const FolderSeen& seen) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (seen.rows[i].temp.found()) return true;
    if (!rows[i].inPlace() && seen.rows[i].target.found()) return true;
  }
  return seen.anythingAdded || seen.earlierAdded;
}

// Whether the executable's replacement stopped between its removal and its
// rename: its temporary file is there, whatever it holds.
bool gameExeInItsTemporaryFile(const std::vector<entry>& rows, const FolderSeen& seen) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].inPlace() && text::equalFold(rows[i].Source, names::kGameExe)) {
      return seen.rows[i].temp.found();
    }
  }
  return false;
}

}  // namespace

std::optional<BackupFault> firstBackupFault(const std::vector<entry>& rows,
                                            const FolderSeen& seen) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].inPlace()) continue;
    const Seen& saved = seen.rows[i].backup;
    if (!saved.found()) return BackupFault{rows[i].Source, true, ""};
    if (!saved.digestError.empty()) return BackupFault{rows[i].Source, false, saved.digestError};
    if (saved.digest != rows[i].SrcSha) return BackupFault{rows[i].Source, false, ""};
  }
  return std::nullopt;
}

bool backupComplete(const std::vector<entry>& rows, const FolderSeen& seen) {
  return !seen.backupDir.empty() && !firstBackupFault(rows, seen);
}

Classification classify(const std::vector<entry>& rows, const FolderSeen& seen) {
  Classification result;
  // The executable's own replacement may have stopped between its removal
  // and its rename.
  if (!seen.gameExe) {
    const bool underAPatch = backupComplete(rows, seen) && gameExeInItsTemporaryFile(rows, seen);
    result.state = underAPatch ? FolderState::UnderAPatch : FolderState::NotAGame;
    return result;
  }
  // A row counts as patched when its target was found, read, and carries its
  // patched digest.
  bool patched = true;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    patched = patched && seen.rows[i].targetOf(rows[i]).digest == rows[i].DstSha;
  }
  if (patched) {
    result.state =
        seen.backupDir.empty() ? FolderState::PatchedWithoutBackup : FolderState::Patched;
    return result;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Seen& source = seen.rows[i].source;
    if (!source.found()) {
      addOnce(result.missing, rows[i].Source);
    } else if (source.digest != rows[i].SrcSha) {
      addOnce(result.unrecognised, rows[i].Source);
    }
  }
  // Neither this release's original nor its patched game, but a backup that
  // holds every original: the original game under a patch, another
  // release's or this one's left half way by an interrupted install, update
  // or restore.
  const bool notTheOriginal = !result.missing.empty() || !result.unrecognised.empty();
  if ((notTheOriginal || patchTraces(rows, seen)) && backupComplete(rows, seen)) {
    return Classification{FolderState::UnderAPatch, {}, {}, std::nullopt};
  }
  if (notTheOriginal) {
    result.state = FolderState::Unsupported;
    if (!seen.backupDir.empty()) result.backupFault = firstBackupFault(rows, seen);
  } else {
    result.state =
        seen.backupDir.empty() ? FolderState::Original : FolderState::OriginalBesideBackup;
  }
  return result;
}

}  // namespace vh
