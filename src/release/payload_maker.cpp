/*
 * Checks a request's folders and turns the request into a payload in memory. Problems are gathered
 * as lines of text instead of ending at the first, so the release maker can see them together.
 */
#include "release/payload_maker.h"

#include "release/folder_tree.h"
#include "release/payload_writer.h"

namespace vh::release {

std::vector<std::string> folderProblems(const PayloadRequest& request) {
  std::vector<std::string> problems;
  for (auto [option, folder] :
       {std::pair{"--original", &request.originalDir},
        std::pair{"--translated", &request.translatedDir}, std::pair{"--docs", &request.docsDir}}) {
    // The listing itself is thrown away; it only shows whether the folder can be read.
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
  MadePayload made{std::move(release.inputs), {}, std::move(release.problems)};
  // buildPayload() relies on the checks made by loadRelease(), so one problem is enough to stop
  // here, with `files` left empty.
  if (!made.problems.empty()) return made;
  auto files = buildPayload(fs, made.inputs, progress, request.threads);
  if (!files) {
    // A failed build adds a single line, since buildPayload() stops at its first error.
    made.problems.push_back(files.text());
  } else {
    made.files = std::move(*files);
  }
  return made;
}

}  // namespace vh::release
