// The whole release: the payload laid into both blank patchers of the kit,
// rehearsed, with its checksums.
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "help_text.h"
#include "platform/platform.h"
#include "release/kit.h"
#include "release/release_maker.h"

namespace vh::release {
namespace {

// The text for --help, which also covers the "make" spelling of this command. The shared help
// parts and kCommands follow it.
constexpr const char kUsage[] =
    R"(Usage: vh-release [make] --original DIR --translated DIR --rows FILE --docs DIR --out DIR
                         [--previous DIR]... [--rehearse-windows] [--threads N]
       vh-release guide
       vh-release init --original DIR --translated DIR
       vh-release payload --original DIR --translated DIR --rows FILE --docs DIR --out DIR
       vh-release lay BLANK PAYLOAD_DIR OUT
       vh-release COMMAND --help

Makes the whole release into the out folder: VH-Multilingual-Patch.exe
(Windows), VH-Multilingual-Patch (Linux), the payload/ folder that both
carry, and SHA256SUMS for all of them. The payload (the manifest, one patch
per row of the release file, and the documents) is laid into the kit's
blank patchers (blank/ beside this program).

Before the out folder appears, the release is rehearsed on a copy of the
original folder: the Linux patcher patches it, every target must equal the
translated folder's file, a second run must say the game is already
patched, and answering R must bring back the original folder byte for byte.
With --previous, each earlier release whose folder holds its patcher for
the system that rehearses also patches a copy of the original folder, and
this release's patcher then answers U (every target must equal the
translated folder's file, and no file that earlier releases alone added may
remain) and R (the original folder byte for byte).
--rehearse-windows does the same with the .exe under Wine. On Windows the
.exe is rehearsed instead, and the Linux patcher is laid but not rehearsed
(--rehearse-windows changes nothing there). A refusal or a failed
rehearsal prints one line per problem, exits with status 1 and leaves
nothing behind.

  --original DIR      the game folder as released
  --translated DIR    the same folder as the patch must leave it
  --rows FILE         the release file: the manifest's rows, in order
  --docs DIR          LANGUAGE.TXT, README.txt, HOW_TO_CREATE_A_NEW_LANGUAGE.txt, MANUAL.txt
  --out DIR           the release folder to create; it must not exist or be empty
  --previous DIR      an earlier release's out folder (once per earlier release;
                      see Updates below)
  --rehearse-windows  rehearse the Windows patcher under Wine too (on Linux)
  --threads N         rows worked on at once (default: the number of processors)

)";

// Starts with an empty line of its own, so the join in releaseCommand puts no "\n" between the
// shared help and this text.
constexpr const char kCommands[] =
    R"(
Commands (each has its own --help):
  guide     asks for the folders one at a time, then makes the whole release
            (what vh-release.exe does when double-clicked)
  init      prints a draft release file for the two folders
  payload   makes the payload folder alone
  lay       lays a payload folder into a blank patcher
)";

// Adds the line end that show leaves out. complain adds its own, so makeRelease can hand both
// callbacks plain lines.
void say(const std::string& line) { show(line + "\n"); }

}  // namespace

// Checks the command line, then finds the kit, and leaves the rest to makeRelease, whose return
// value becomes the exit status. Each earlier failure prints its message through complain and
// returns 1 before makeRelease is called.
int releaseCommand(const std::vector<std::string>& args) {
  const std::string usage = std::string(kUsage) + kReleaseFileHelp + "\n" + kDocumentsHelp + "\n" +
                            kPayloadHelp + "\n" + kPreviousHelp + kCommands;
  // "--rehearse-windows" stands in the flag list, so it takes no value: "--rehearse-windows=1"
  // matches no list and is refused as an unknown argument. "--previous" is in the repeatable list,
  // so each use adds a folder instead of replacing the last.
  auto options =
      parseOptions(args, {"--original", "--translated", "--rows", "--docs", "--out", "--threads"},
                   {"--original", "--translated", "--rows", "--docs", "--out"},
                   {"--rehearse-windows"}, {"--previous"});
  // Comes before the kit is looked up, so --help prints its text and returns 0 even where thisKit
  // would fail.
  if (auto status = earlyExit(options, usage.c_str(), complain)) return *status;
  // A bad number such as "--threads 0" ends the command here, before the kit is looked up.
  auto threads = threadCount(*options);
  if (!threads) {
    complain(threads.text());
    return 1;
  }
  auto kit = thisKit();
  if (!kit) {
    complain(kit.text());
    return 1;
  }
  // Not const, because operator[] on a map may insert. The five names read below are required
  // ones, so parseOptions has already made sure that they are present.
  auto& v = options->values;
  // The inner braces hold the same seven values, in the same order, as the request of the payload
  // command; the value after them is whether --rehearse-windows was given. Without --previous,
  // all() returns an empty list.
  ReleaseRequest request{{v["--original"], v["--translated"], v["--rows"], v["--docs"], v["--out"],
                          *threads, options->all("--previous")},
                         options->flags.count("--rehearse-windows") != 0};
  // The two callbacks go by position: say writes to standard output, complain to standard error
  // with the program's name in front. Swapping them would compile, as both take one string, but
  // would send problems to standard output.
  return makeRelease(platform::realFileSystem(), request, *kit, {say, complain});
}

}  // namespace vh::release
