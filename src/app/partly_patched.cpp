// Recognising a folder that an interrupted install or restore left half way.
#include "app/digest.h"
#include "app/names.h"
#include "app/run.h"
#include "gamefs/find_ci.h"
#include "gamefs/write_file.h"

namespace vh {
namespace {

// The digest of a file found by a manifest path, if it is found, reads, and
// its digest can be computed.
std::optional<std::string> digestOf(Session& session, const std::string& base,
                                    const std::string& relative) {
  FoundPath found = findCI(session.fs, base, relative);
  if (!found.found) return std::nullopt;
  auto content = session.fs.readFile(found.path);
  if (!content) return std::nullopt;
  auto digest = sha(*content);
  if (!digest) return std::nullopt;
  return std::move(*digest);
}

bool exists(Session& session, const std::string& base, std::string_view relative) {
  return findCI(session.fs, base, relative).found;
}

}  // namespace

bool isPartlyPatched(Session& session, const std::string& gameDir, const std::vector<entry>& rows) {
  FoundPath backup = findCI(session.fs, gameDir, names::kBackupDir);
  if (!backup.found) return false;
  for (const entry& row : rows) {
    if (row.inPlace() && digestOf(session, backup.path, row.Source) != row.SrcSha) return false;
  }

  // Every row must be in a state that an interrupted install or restore
  // leaves, and something must show that an install began.
  bool changed = false;
  for (const entry& row : rows) {
    const std::string temp = temporaryPathOf(row.Target);
    const bool hasTemp = exists(session, gameDir, temp);
    if (!exists(session, gameDir, row.Target)) {
      if (!hasTemp) {
        if (row.inPlace()) return false;
        continue;
      }
      // A replacement that stopped between removal and rename keeps the
      // complete new content in its temporary file.
      if (row.inPlace()) {
        auto inTemp = digestOf(session, gameDir, temp);
        if (inTemp != row.DstSha && inTemp != row.SrcSha) return false;
      }
      changed = true;
      continue;
    }
    auto digest = digestOf(session, gameDir, row.Target);
    if (digest == row.DstSha) {
      changed = true;
    } else if (!row.inPlace() || digest != row.SrcSha) {
      return false;
    }
    changed = changed || hasTemp;
  }
  for (std::string_view extra : {names::kLanguageList, names::kReadme, names::kDocsDir}) {
    changed = changed || exists(session, gameDir, extra);
  }
  return changed;
}

}  // namespace vh
