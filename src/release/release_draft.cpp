#include "release/release_draft.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <unordered_set>
#include <vector>

#include "platform/path.h"
#include "platform/platform.h"
#include "release/folder_tree.h"
#include "release/name_key.h"
#include "release/release_file.h"

namespace vh::release {
namespace {

// A run of 8 bytes is sampled when its hash falls into one sixteenth of the
// range, so two files sample the runs they share alike, wherever they lie.
constexpr std::uint64_t kSampleMask = 15;

std::uint64_t runHash(const std::uint8_t* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  word ^= word >> 31;
  word *= 0x9e3779b97f4a7c15ULL;
  return word ^ (word >> 29);
}

std::unordered_set<std::uint64_t> sampledRuns(ByteView data) {
  std::unordered_set<std::uint64_t> runs;
  for (std::size_t i = 0; i + 8 <= data.size(); ++i) {
    std::uint64_t h = runHash(data.data() + i);
    if ((h & kSampleMask) == 0) runs.insert(h);
  }
  return runs;
}

// The share of the sampled runs of a new file that `candidate` holds too.
double shareFoundIn(const std::unordered_set<std::uint64_t>& addedRuns, ByteView candidate) {
  if (addedRuns.empty()) return 0;
  auto candidateRuns = sampledRuns(candidate);
  std::size_t found = 0;
  for (std::uint64_t h : addedRuns) found += candidateRuns.count(h);
  return static_cast<double>(found) / static_cast<double>(addedRuns.size());
}

std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::size_t commonNameEnd(const std::string& a, const std::string& b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
  return n;
}

struct Choice {
  std::string source;
  double likeness = -1;
};

// The original in `candidates` most like the new file: the largest share of
// its content, then the longest common end of the names, then the first name.
Result<Choice> mostSimilar(const std::string& translatedDir, const std::string& added,
                           const std::string& originalDir,
                           const std::vector<std::string>& candidates) {
  platform::FileSystem& fs = platform::realFileSystem();
  auto content = fs.readFile(platform::joinPath(translatedDir, added));
  if (!content) return content.error();
  auto addedRuns = sampledRuns(*content);
  const std::string addedName = platform::lastElement(platform::PathStyle::Posix, added);
  Choice best;
  std::size_t bestNameEnd = 0;
  for (const std::string& candidate : candidates) {
    auto original = fs.readFile(platform::joinPath(originalDir, candidate));
    if (!original) return original.error();
    double score = shareFoundIn(addedRuns, *original);
    std::size_t nameEnd = commonNameEnd(addedName, candidate);
    if (score > best.likeness || (score == best.likeness && nameEnd > bestNameEnd)) {
      best = {candidate, score};
      bestNameEnd = nameEnd;
    }
  }
  return best;
}

// The links of both folders, each once, with the folders it is in.
std::string linkLines(const std::vector<std::string>& original,
                      const std::vector<std::string>& translated) {
  std::map<std::string, int> where;  // 1: original, 2: translated, 3: both
  for (const std::string& l : original) where[l] |= 1;
  for (const std::string& l : translated) where[l] |= 2;
  static constexpr const char* kFolders[] = {"", " (original folder)", " (translated folder)",
                                             " (both folders)"};
  std::string lines;
  for (const auto& [link, in] : where) lines += "#   " + link + kFolders[in] + "\n";
  return lines;
}

}  // namespace

Result<std::string> draftReleaseFile(const std::string& originalDir,
                                     const std::string& translatedDir) {
  using platform::EntryKind;
  auto originalEntries = listTree(originalDir);
  if (!originalEntries) return originalEntries.error();
  auto translatedEntries = listTree(translatedDir);
  if (!translatedEntries) return translatedEntries.error();
  const std::vector<std::string> originals = pathsOfKind(*originalEntries, EntryKind::File);
  const std::vector<std::string> translated = pathsOfKind(*translatedEntries, EntryKind::File);
  // Originals by the key under which the patcher would find them, and by
  // their folder's key.
  const platform::PathStyle style = platform::hostPathStyle();
  std::map<std::string, std::string> originalByKey;
  std::map<std::string, std::vector<std::string>> originalsByFolder;
  for (const std::string& o : originals) {
    originalByKey.emplace(nameKey(style, o), o);
    originalsByFolder[nameKey(style, folderOf(o))].push_back(o);
  }

  std::string inPlace, derived, unusable, onlyOriginal;
  std::set<std::string> matched;
  for (const std::string& t : translated) {
    const auto same = originalByKey.find(nameKey(style, t));
    if (same != originalByKey.end()) matched.insert(same->second);
    if (std::string problem = manifestPathProblem(t); !problem.empty()) {
      unusable += "#   " + t + " (" + problem + ")\n";
      continue;
    }
    if (same != originalByKey.end()) {
      auto equal = platform::sameFileContent(platform::joinPath(originalDir, same->second),
                                             platform::joinPath(translatedDir, t));
      if (!equal) return equal.error();
      if (!*equal) inPlace += t + "\n";
      continue;
    }
    auto folder = originalsByFolder.find(nameKey(style, folderOf(t)));
    if (folder == originalsByFolder.end()) {
      unusable += "#   " + t + " (no original file in its folder to make it from)\n";
      continue;
    }
    auto choice = mostSimilar(translatedDir, t, originalDir, folder->second);
    if (!choice) return choice.error();
    // The target is placed in its source's folder, spelled as the source
    // spells it (the same folder where names match in any letter case).
    const std::string folderPart = folderOf(choice->source);
    const std::string target = (folderPart.empty() ? "" : folderPart + "/") +
                               platform::lastElement(platform::PathStyle::Posix, t);
    derived += "# check: " + std::to_string(static_cast<int>(choice->likeness * 100 + 0.5)) +
               "% of its sampled content is in " + choice->source + "\n" + target + " <- " +
               choice->source + "\n";
  }
  for (const std::string& o : originals) {
    if (matched.count(o) == 0) onlyOriginal += "#   " + o + "\n";
  }
  const std::string links = linkLines(pathsOfKind(*originalEntries, EntryKind::Link),
                                      pathsOfKind(*translatedEntries, EntryKind::Link));

  std::string text =
      "# Release file drafted by vh-release init. Check it, then pass it to\n"
      "# vh-release --rows. Rows are patched in the order they appear.\n";
  // Each part under its heading, when it has anything.
  auto section = [&text](const char* heading, const std::string& body) {
    if (!body.empty()) text += heading + body;
  };
  section("\n# Files that differ, patched in place.\n", inPlace);
  section(
      "\n# Files only in the translated folder, each made from the most similar\n"
      "# original in its folder and placed beside it. Check every source.\n",
      derived);
  section("\n# Files only in the translated folder that no row can make:\n", unusable);
  section(
      "\n# Files only in the original folder. The patcher never deletes a game\n"
      "# file, so players keep them:\n",
      onlyOriginal);
  section("\n# Links, which are never followed and never patched:\n", links);
  return text;
}

}  // namespace vh::release
