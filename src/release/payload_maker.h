// The payload made from the release maker's folders and release file: the
// checks and the build that `vh-release payload` and the whole release share.
#pragma once

#include <string>
#include <vector>

#include "payload/earlier_files.h"
#include "platform/platform.h"
#include "release/payload_builder.h"
#include "release/release_check.h"

namespace vh::release {

/// The folders and release file a payload is made from, as given on the
/// command line.
struct PayloadRequest {
  std::string originalDir;
  std::string translatedDir;
  std::string rowsFile;
  std::string docsDir;
  std::string outDir;
  unsigned threads = 1;  ///< rows worked on at once
  /// The earlier releases' out folders (or payload folders) whose additions
  /// the payload records (earlier_release.h); none for a first release.
  std::vector<std::string> previousDirs = {};
};

/// Every problem with the folders of a request, one line each, found before
/// any file is read: an input folder, or an earlier release's, that cannot
/// be listed ("OPTION FOLDER: MESSAGE" with the system's message), an output
/// folder in use.
std::vector<std::string> folderProblems(const PayloadRequest& request);

/// A payload made, or every problem that kept it from being made.
struct MadePayload {
  ReleaseInputs inputs;
  std::vector<payload::EarlierFile> earlier;  ///< what the earlier releases added
  std::vector<PayloadFile> files;             ///< as buildPayload gives them
  std::vector<std::string> problems;          ///< one line each; none when made
};

/// Reads the release file and checks it and the files it names
/// (loadRelease), reads what the earlier releases added
/// (readEarlierReleases), then builds the payload (buildPayload), reading
/// through `fs`. The request's folders must have passed folderProblems().
MadePayload makePayload(platform::FileSystem& fs, const PayloadRequest& request,
                        const ProgressFn& progress);

}  // namespace vh::release
