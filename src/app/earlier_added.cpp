#include "app/earlier_added.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "app/names.h"
#include "gamefs/find_ci.h"
#include "payload/digest.h"
#include "platform/path.h"
#include "text/text.h"

namespace vh {
namespace {

// The first element of a "/"-separated place, folded.
std::string topKey(std::string_view place) { return text::foldKey(place.substr(0, place.find('/'))); }

// Whether this release writes, keeps or owns the place: a target or source
// of its own, one of its added files, or anything in the backup. Such a
// place is never taken for an earlier release's file.
bool thisReleasesOwn(const Game& game, const std::string& key) {
  for (const entry& row : game.rows) {
    if (text::foldKey(row.Target) == key || text::foldKey(row.Source) == key) return true;
  }
  for (const payload::AddedFile& added : payload::kAddedFiles) {
    if (text::foldKey(added.gamePath) == key) return true;
  }
  const std::string top = topKey(key);
  return top == text::foldKey(names::kBackupDir) || top == text::foldKey(names::kRemovedBackupDir);
}

// Where a place lies as a plain file reached through plain folders under
// the game folder; empty when it is not there, or is or lies behind a link.
std::string plainFileAt(platform::FileSystem& fs, const std::string& gameDir,
                        const std::string& place) {
  FoundPath found = findCI(fs, gameDir, place);
  if (!found.found || platform::entryKind(found.path) != platform::EntryKind::File) return {};
  for (std::string folder = platform::dirPart(found.path); folder.size() > gameDir.size();) {
    if (platform::entryKind(folder) != platform::EntryKind::Folder) return {};
    std::string up = platform::dirPart(folder);
    if (up.size() >= folder.size()) break;
    folder = std::move(up);
  }
  return std::move(found.path);
}

// The documents folder's entries that this release does not add.
void docsNotAdded(platform::FileSystem& fs, const std::string& gameDir,
                  std::vector<std::string>& left) {
  FoundPath docs = findCI(fs, gameDir, names::kDocsDir);
  if (!docs.found) return;
  auto entries = fs.listDir(docs.path);
  if (!entries) return;
  for (const std::string& name : *entries) {
    const std::string place = std::string(names::kDocsDir) + "/" + name;
    const std::string key = text::foldKey(place);
    const bool added =
        std::any_of(std::begin(payload::kAddedFiles), std::end(payload::kAddedFiles),
                    [&](const payload::AddedFile& a) { return text::foldKey(a.gamePath) == key; });
    if (!added) left.push_back(place);
  }
}

}  // namespace

EarlierAdded findEarlierAdded(platform::FileSystem& fs, const Game& game) {
  // Each place once, with every digest a release wrote there.
  std::map<std::string, std::pair<std::string, std::set<std::string>>> places;
  for (const payload::EarlierFile& file : game.earlier) {
    auto& [spelling, digests] = places[text::foldKey(file.path)];
    if (spelling.empty()) spelling = file.path;
    digests.insert(file.sha);
  }
  EarlierAdded found;
  for (const auto& [key, place] : places) {
    const auto& [spelling, digests] = place;
    if (thisReleasesOwn(game, key)) continue;
    const std::string path = plainFileAt(fs, game.gameDir, spelling);
    if (path.empty()) continue;
    auto content = fs.readFile(path);
    auto digest = content ? payload::sha(*content) : Result<std::string>(Error{content.text()});
    if (digest && digests.count(*digest) != 0) {
      found.toRemove.push_back({spelling, path});
    } else {
      if (!digest) found.unread.push_back(spelling);
      found.left.push_back(spelling);
    }
  }
  std::vector<std::string> docs;
  docsNotAdded(fs, game.gameDir, docs);
  for (std::string& place : docs) {
    const bool recorded = places.count(text::foldKey(place)) != 0;
    if (!recorded) found.left.push_back(std::move(place));
  }
  return found;
}

EarlierAdded restoreView(const EarlierAdded& forUpdate) {
  const std::string docsKey = text::foldKey(names::kDocsDir);
  const auto outsideDocs = [&](std::string_view place) { return topKey(place) != docsKey; };
  EarlierAdded view;
  for (const FileToChange& file : forUpdate.toRemove) {
    if (outsideDocs(file.name)) view.toRemove.push_back(file);
  }
  std::copy_if(forUpdate.left.begin(), forUpdate.left.end(), std::back_inserter(view.left),
               outsideDocs);
  std::copy_if(forUpdate.unread.begin(), forUpdate.unread.end(), std::back_inserter(view.unread),
               outsideDocs);
  return view;
}

void removeEarlierAdded(platform::FileSystem& fs, EarlierAdded& found,
                        std::set<std::string>& unsynced) {
  for (const FileToChange& file : found.toRemove) {
    if (fs.remove(file.path)) {
      unsynced.insert(platform::dirPart(file.path));
    } else {
      found.left.push_back(file.name);
    }
  }
  std::sort(found.left.begin(), found.left.end());
}

void printLeft(Session& session, const std::vector<std::string>& left) {
  if (left.empty()) return;
  session.print("\nLeft as they are (an earlier release of this patch may have added them):");
  for (const std::string& place : left) session.print("  " + place);
}

}  // namespace vh
