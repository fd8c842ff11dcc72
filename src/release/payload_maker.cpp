/*
 * Checks a request and builds its payload, gathering problems as lines of text instead of stopping
 * at the first. The folder check stands on its own and must come before the build. The build loads
 * the release and the earlier releases' record, and makes patches only if neither reported a
 * problem.
 */
#include "release/payload_maker.h"

#include "release/earlier_release.h"
#include "release/folder_tree.h"
#include "release/payload_writer.h"

namespace vh::release {

std::vector<std::string> folderProblems(const PayloadRequest& request) {
  std::vector<std::pair<const char*, const std::string*>> folders = {
      {"--original", &request.originalDir},
      {"--translated", &request.translatedDir},
      {"--docs", &request.docsDir}};
  for (const std::string& dir : request.previousDirs) folders.emplace_back("--previous", &dir);
  std::vector<std::string> problems;
  for (auto [option, folder] : folders) {
    // Only a failure to list matters here; the entries themselves are dropped.
    if (auto entries = platform::listEntries(*folder); !entries) {
      problems.push_back(std::string(option) + " " + *folder + ": " +
                         systemMessage(entries.error(), *folder));
    }
  }
  if (std::string p = outputFolderProblem(request.outDir); !p.empty()) problems.push_back(p);
  return problems;
}

MadePayload makePayload(platform::FileSystem& fs, const PayloadRequest& request,
                        const ProgressFn& progress) {
  LoadedRelease release = loadRelease(fs, request.originalDir, request.translatedDir,
                                      request.rowsFile, request.docsDir);
  EarlierRecord earlier = readEarlierReleases(fs, request.previousDirs);
  MadePayload made{
      std::move(release.inputs), std::move(earlier.files), {}, std::move(release.problems)};
  made.problems.insert(made.problems.end(), earlier.problems.begin(), earlier.problems.end());
  // Both loads have run by now, so one call reports the problems of both; `files` stays empty.
  if (!made.problems.empty()) return made;
  auto files = buildPayload(fs, made.inputs, made.earlier, progress, request.threads);
  if (!files) {
    // A failed build gives back one error, so it adds a single entry.
    made.problems.push_back(files.text());
  } else {
    made.files = std::move(*files);
  }
  return made;
}

}  // namespace vh::release
