/*
 * Compares the listings of two folders and writes the differences as release file text. A
 * translated file that also exists in the original folder becomes an in-place row if its content
 * differs and is left out if it is the same. One without a counterpart is paired with the original
 * of its folder that shares the most sampled content, or is listed in a comment when no row can
 * make it. Originals without a translated counterpart are listed as comments too. The first file
 * or folder that cannot be read ends the draft with its error.
 */
#include "release_draft.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_set>
#include <vector>

#include "file_io.h"
#include "folder_tree.h"
#include "release_file.h"

namespace vh::release {
namespace {

namespace fs = std::filesystem;

// A run of 8 bytes is sampled when its hash falls into one sixteenth of the
// range, so two files sample the runs they share alike, wherever they lie.
constexpr std::uint64_t kSampleMask = 15;

// memcpy is used because `at` may have any alignment. The shifts and the multiplication spread the
// word over the low bits that kSampleMask tests. Eight zero bytes hash to 0 and so are always
// sampled.
std::uint64_t runHash(const std::uint8_t* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  word ^= word >> 31;
  word *= 0x9e3779b97f4a7c15ULL;
  return word ^ (word >> 29);
}

// The window moves one byte at a time, so shared content is found even when it has shifted. A run
// that repeats counts once, and data shorter than 8 bytes gives an empty set.
std::unordered_set<std::uint64_t> sampledRuns(ByteView data) {
  std::unordered_set<std::uint64_t> runs;
  // Written as a sum because `data.size() - 8` would wrap around for data shorter than 8 bytes.
  for (std::size_t i = 0; i + 8 <= data.size(); ++i) {
    std::uint64_t h = runHash(data.data() + i);
    if ((h & kSampleMask) == 0) runs.insert(h);
  }
  return runs;
}

// The share of the sampled runs of a new file that `candidate` holds too.
double shareFoundIn(const std::unordered_set<std::uint64_t>& addedRuns, ByteView candidate) {
  // Avoids dividing by zero. Every candidate then scores 0, and the names alone decide.
  if (addedRuns.empty()) return 0;
  auto candidateRuns = sampledRuns(candidate);
  std::size_t found = 0;
  // count is 0 or 1 for a set, so 3 of 4 runs found gives 0.75.
  for (std::uint64_t h : addedRuns) found += candidateRuns.count(h);
  return static_cast<double>(found) / static_cast<double>(addedRuns.size());
}

// "a/b/c.txt" gives "a/b"; a file at the top gives an empty string, which serves as the key of the
// top folder.
std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Counts equal characters from the end, case included: "intro_de.txt" and "data/intro.txt" share
// ".txt", so 4.
std::size_t commonNameEnd(const std::string& a, const std::string& b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
  return n;
}

struct Choice {
  std::string source;
  // Below every real score, so the first candidate is taken even when it shares nothing.
  double likeness = -1;
};

// The original in `candidates` most like the new file: the largest share of
// its content, then the longest common end of the names, then the first name.
Result<Choice> mostSimilar(const fs::path& newFile, const fs::path& originalDir,
                           const std::vector<std::string>& candidates) {
  auto added = mkpayload::readWholeFile(newFile);
  if (!added) return added.error();
  auto addedRuns = sampledRuns(*added);
  Choice best;
  std::size_t bestNameEnd = 0;
  for (const std::string& candidate : candidates) {
    auto original = mkpayload::readWholeFile(originalDir / candidate);
    if (!original) return original.error();
    double score = shareFoundIn(addedRuns, *original);
    std::size_t nameEnd = commonNameEnd(newFile.filename().string(), candidate);
    // Both comparisons are strict, so a full tie keeps the earlier candidate. With scores of 0.5
    // and 0.5 and name ends of 4 and 7, the second wins.
    if (score > best.likeness || (score == best.likeness && nameEnd > bestNameEnd)) {
      best = {candidate, score};
      bestNameEnd = nameEnd;
    }
  }
  return best;
}

// Drops the entries that end in '/' and keeps the order of the rest, which the binary searches in
// draftReleaseFile need to be sorted.
std::vector<std::string> filesOf(const std::vector<std::string>& entries) {
  std::vector<std::string> files;
  for (const std::string& e : entries) {
    if (e.back() != '/') files.push_back(e);
  }
  return files;
}

}  // namespace

Result<std::string> draftReleaseFile(const fs::path& originalDir, const fs::path& translatedDir) {
  auto originalEntries = listTree(originalDir);
  if (!originalEntries) return originalEntries.error();
  auto translatedEntries = listTree(translatedDir);
  if (!translatedEntries) return translatedEntries.error();
  std::vector<std::string> originals = filesOf(*originalEntries);
  std::vector<std::string> translated = filesOf(*translatedEntries);
  std::map<std::string, std::vector<std::string>> originalsByFolder;
  for (const std::string& o : originals) originalsByFolder[folderOf(o)].push_back(o);

  std::string inPlace, derived, unusable, onlyOriginal;
  for (const std::string& t : translated) {
    if (std::string problem = mkpayload::manifestPathProblem(t); !problem.empty()) {
      unusable += "#   " + t + " (" + problem + ")\n";
      continue;
    }
    if (std::binary_search(originals.begin(), originals.end(), t)) {
      auto same = sameContent(originalDir / t, translatedDir / t);
      if (!same) return same.error();
      if (!*same) inPlace += t + "\n";
      continue;
    }
    auto folder = originalsByFolder.find(folderOf(t));
    if (folder == originalsByFolder.end()) {
      unusable += "#   " + t + " (no original file in its folder to make it from)\n";
      continue;
    }
    // A folder is in the map only if it holds an original, so there is always a candidate to
    // choose.
    auto choice = mostSimilar(translatedDir / t, originalDir, folder->second);
    if (!choice) return choice.error();
    // Adding 0.5 before the cast rounds to the nearest percent: 0.456 becomes 46.
    derived += "# check: " + std::to_string(static_cast<int>(choice->likeness * 100 + 0.5)) +
               "% of its sampled content is in " + choice->source + "\n" + t + " <- " +
               choice->source + "\n";
  }
  for (const std::string& o : originals) {
    if (!std::binary_search(translated.begin(), translated.end(), o)) {
      onlyOriginal += "#   " + o + "\n";
    }
  }

  // Groups without entries are left out, so two identical folders give these two lines alone.
  std::string text =
      "# Release file drafted by vh-release init. Check it, then pass it to\n"
      "# vh-release --rows. Rows are patched in the order they appear.\n";
  if (!inPlace.empty()) text += "\n# Files that differ, patched in place.\n" + inPlace;
  if (!derived.empty()) {
    text +=
        "\n# Files only in the translated folder, each made from the most similar\n"
        "# original in its folder and placed beside it. Check every source.\n" +
        derived;
  }
  if (!unusable.empty()) {
    text += "\n# Files only in the translated folder that no row can make:\n" + unusable;
  }
  if (!onlyOriginal.empty()) {
    text +=
        "\n# Files only in the original folder. The patcher never deletes a game\n"
        "# file, so players keep them:\n" +
        onlyOriginal;
  }
  return text;
}

}  // namespace vh::release
