// vh-mkpayload: makes the patcher's payload folder from the original game,
// the translated game, a release file and the documents.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "command_line.h"
#include "payload_builder.h"
#include "payload_writer.h"
#include "release_check.h"
#include "terminal.h"

namespace {

using namespace vh::mkpayload;

constexpr const char kUsage[] =
    R"(Usage: vh-mkpayload --original DIR --translated DIR --rows FILE --docs DIR --out DIR

Makes the payload folder that the patcher carries inside its executable:
"manifest.json", one "<name>.bsdiff" patch per row, and the documents
"LANGUAGE.TXT", "README.txt", "HOW_TO_CREATE_A_NEW_LANGUAGE.txt" and
"MANUAL.txt" copied byte for byte.

  --original DIR    the game folder as released (the patch's starting point)
  --translated DIR  the same folder as the patch must leave it
  --rows FILE       the release file: the manifest's rows, in order
  --docs DIR        folder holding the four documents under the names above
  --out DIR         the payload folder to create; it must not exist or be empty
  --threads N       rows worked on at once (default: the number of processors)
  --help            this text

Release file: one row per line, paths relative to the game folder with "/"
between elements, as the manifest spells them.
  TARGET              a file patched in place (source and target are TARGET)
  TARGET <- SOURCE    a new file made from SOURCE, in SOURCE's folder
Blank lines and lines starting with "#" are ignored. Each row's source is
read from the original folder and its target from the translated folder.

Every patch is applied with the patcher's own engine and checked by SHA-256
before anything is written. The tool refuses, with one line per problem on
standard error, exit status 1 and nothing written: a missing file or
document, two rows with one target, a derived target outside its source's
folder, and two rows whose patch files would share a name. Progress is shown
on standard error when it is a terminal.
)";

// The message goes through "%s", so a percent sign in a path is printed and not read as a format.
void complain(const std::string& message) {
  std::fprintf(stderr, "vh-mkpayload: %s\n", message.c_str());
}

// The unit is chosen before rounding: 1023 gives "1023 bytes", 1536 gives "1.5 KB", and 1048575,
// one byte short of a megabyte, gives "1024.0 KB".
std::string humanSize(std::size_t bytes) {
  char text[32];
  if (bytes >= 1024 * 1024) {
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  } else if (bytes >= 1024) {
    std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024.0);
  } else {
    std::snprintf(text, sizeof text, "%zu bytes", bytes);
  }
  return text;
}

// The strings from humanSize() are temporaries that live until the whole call ends, so their
// c_str() pointers hold while fprintf reads them.
void showProgress(const RowDone& r) {
  std::fprintf(stderr, "[%2zu/%zu] %s: %s -> patch %s (%.1f s)\n", r.done, r.total,
               r.row->target.c_str(), humanSize(r.targetSize).c_str(),
               humanSize(r.patchSize).c_str(), r.seconds);
}

// Returns the exit status. Steps run from cheap to costly: options, inputs and output folder are
// checked first, then the payload is built, and the output folder is written last, so a failed
// build leaves it as it was.
int run(const std::vector<std::string>& args) {
  auto options =
      parseOptions(args, {"--original", "--translated", "--rows", "--docs", "--out", "--threads"},
                   {"--original", "--translated", "--rows", "--docs", "--out"});
  // Tests whether there is a status, not its value, so a status of 0 ends the run as well.
  if (auto status = earlyExit(options, kUsage, complain)) return *status;
  auto threads = threadCount(*options);
  if (!threads) {
    complain(threads.text());
    return 1;
  }

  auto& values = options->values;
  LoadedRelease release =
      loadRelease(values["--original"], values["--translated"], values["--rows"], values["--docs"]);
  std::filesystem::path out = values["--out"];
  // A reference into release, so the output folder's problem joins those found while loading and
  // one run reports them all.
  std::vector<std::string>& problems = release.problems;
  // Asked before the build so that an unusable folder is reported without the wait for the
  // patches. The rename at the end still fails if the folder has been filled in the meantime.
  if (std::string p = outputFolderProblem(out); !p.empty()) {
    problems.push_back(p);
  }
  if (!problems.empty()) {
    for (const std::string& p : problems) complain(p);
    return 1;
  }
  const ReleaseInputs& inputs = release.inputs;

  ProgressFn progress;
  // Left empty when standard error is not a terminal, which also silences the closing line below.
  if (stderrIsTerminal()) progress = showProgress;
  auto files = buildPayload(inputs, progress, *threads);
  if (!files) {
    complain(files.text());
    return 1;
  }
  if (vh::Status ok = writePayloadFolder(*files, out); !ok) {
    complain(ok.text());
    return 1;
  }
  if (progress) std::fprintf(stderr, "wrote %zu files to %s\n", files->size(), out.c_str());
  return 0;
}

}  // namespace

// Drops the program name; with no arguments both pointers are equal and run() gets an empty list.
int main(int argc, char** argv) { return run(std::vector<std::string>(argv + 1, argv + argc)); }
