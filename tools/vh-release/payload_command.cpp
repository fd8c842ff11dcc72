// `vh-release payload`: the patcher's payload folder alone, from the original
// game, the translated game, a release file and the documents.
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "help_text.h"
#include "platform/platform.h"
#include "release/payload_maker.h"
#include "release/payload_writer.h"
#include "release/row_progress.h"

namespace vh::release {
namespace {

// Ends with an empty line because the release file's help is appended straight after it.
constexpr const char kUsage[] =
    R"(Usage: vh-release payload --original DIR --translated DIR --rows FILE --docs DIR --out DIR
                          [--previous DIR]... [--threads N]

Makes the payload folder that the patcher carries inside its executable:
"manifest.json", one "<name>.bsdiff" patch per row, and the documents
"LANGUAGE.TXT", "README.txt", "HOW_TO_CREATE_A_NEW_LANGUAGE.txt" and
"MANUAL.txt" copied byte for byte, and with --previous the record
"earlier-files.json". vh-release lay puts it into a blank patcher;
vh-release without a command does both, for both systems.

  --original DIR    the game folder as released (the patch's starting point)
  --translated DIR  the same folder as the patch must leave it
  --rows FILE       the release file: the manifest's rows, in order
  --docs DIR        folder holding the four documents under the names above
  --out DIR         the payload folder to create; it must not exist or be empty
  --previous DIR    an earlier release's out folder or payload folder (once per
                    earlier release; see Updates below)
  --threads N       rows worked on at once (default: the number of processors)
  --help            this text

)";

constexpr const char kProgress[] =
    "Progress is shown on standard error: one line per row as its patch is done.\n";

// Handed to makePayload as its callback; it writes to standard error, which leaves standard output
// free of progress lines.
void showProgress(const RowDone& r) { platform::errorConsole().write(rowProgressLine(r) + "\n"); }

}  // namespace

// Works in stages that each end the command with status 1 on failure: options, thread count,
// folders, patches, writing. The made files are held in memory until makePayload reports no
// problems, and only then does writePayloadFolder receive them.
int payloadCommand(const std::vector<std::string>& args) {
  // The std::string has to come first, because two character arrays can't be joined with "+". Each
  // shared part ends its own last line, so the added "\n" leaves an empty line between parts.
  const std::string usage = std::string(kUsage) + kReleaseFileHelp + "\n" + kDocumentsHelp + "\n" +
                            kPayloadHelp + "\n" + kPreviousHelp + "\n" + kProgress;
  // "--threads" is missing from the second list, the required one, which makes it optional. The
  // empty list says that this command has no bare flags.
  auto options =
      parseOptions(args, {"--original", "--translated", "--rows", "--docs", "--out", "--threads"},
                   {"--original", "--translated", "--rows", "--docs", "--out"}, {}, {"--previous"});
  // Past this line `options` holds parsed options, so it can be dereferenced.
  if (auto status = earlyExit(options, usage.c_str(), complain)) return *status;
  auto threads = threadCount(*options);
  if (!threads) {
    complain(threads.text());
    return 1;
  }

  // operator[] would insert an empty string for an absent name, so each name read this way has to
  // be in the required list above.
  auto& values = options->values;
  // Filled by position: the first five values are all strings, so a swapped pair could compile and
  // send a folder to the wrong field.
  const PayloadRequest request{values["--original"],      values["--translated"], values["--rows"],
                               values["--docs"],          values["--out"],        *threads,
                               options->all("--previous")};
  auto refuse = [](const std::vector<std::string>& problems) {
    for (const std::string& p : problems) complain(p);
    return 1;
  };
  // Runs ahead of makePayload, so unsuitable folders are reported before any patch is made.
  if (auto problems = folderProblems(request); !problems.empty()) return refuse(problems);

  platform::FileSystem& fs = platform::realFileSystem();
  MadePayload made = makePayload(fs, request, showProgress);
  if (!made.problems.empty()) return refuse(made.problems);
  if (Status ok = writePayloadFolder(fs, made.files, request.outDir); !ok) {
    return refuse({ok.text()});
  }
  platform::errorConsole().write("wrote " + std::to_string(made.files.size()) + " files to " +
                                 request.outDir + "\n");
  return 0;
}

}  // namespace vh::release
