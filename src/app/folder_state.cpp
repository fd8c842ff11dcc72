#include "app/folder_state.h"

#include <algorithm>

namespace vh {
namespace {

void addOnce(std::vector<std::string>& list, const std::string& name) {
  if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

// Whether an interrupted install or restore left the folder between the
// original and the patched game, with a complete backup to return to: every
// row in a state that such a run leaves, and something showing that an
// install began.
bool partlyPatched(const std::vector<entry>& rows, const FolderSeen& seen) {
  if (!backupComplete(rows, seen)) return false;
  bool changed = false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const entry& row = rows[i];
    const Seen& target = seen.rows[i].targetOf(row);
    const Seen& temp = seen.rows[i].temp;
    if (!target.found()) {
      if (!temp.found()) {
        if (row.inPlace()) return false;
        continue;
      }
      // A replacement that stopped between removal and rename keeps the
      // complete new content in its temporary file.
      if (row.inPlace() && temp.digest != row.DstSha && temp.digest != row.SrcSha) return false;
      changed = true;
      continue;
    }
    if (target.digest == row.DstSha) {
      changed = true;
    } else if (!row.inPlace() || target.digest != row.SrcSha) {
      return false;
    }
    changed = changed || temp.found();
  }
  return changed || seen.anythingAdded;
}

}  // namespace

bool backupComplete(const std::vector<entry>& rows, const FolderSeen& seen) {
  if (seen.backupDir.empty()) return false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].inPlace() && seen.rows[i].backup.digest != rows[i].SrcSha) return false;
  }
  return true;
}

Classification classify(const std::vector<entry>& rows, const FolderSeen& seen) {
  Classification result;
  // The executable's own replacement may have stopped between its removal
  // and its rename.
  if (!seen.gameExe) {
    result.state = partlyPatched(rows, seen) ? FolderState::PartlyPatched : FolderState::NotAGame;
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
  if (partlyPatched(rows, seen)) {
    result.state = FolderState::PartlyPatched;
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
  if (!result.missing.empty() || !result.unrecognised.empty()) {
    result.state = FolderState::Unsupported;
  } else {
    result.state =
        seen.backupDir.empty() ? FolderState::Original : FolderState::OriginalBesideBackup;
  }
  return result;
}

}  // namespace vh
