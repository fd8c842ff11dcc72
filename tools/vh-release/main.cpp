// vh-release: from two game folders to a rehearsed release, with nothing but
// the kit (this program and the blank patchers beside it).
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "kit.h"
#include "release_draft.h"
#include "release_maker.h"

namespace {

using namespace vh::release;
using vh::mkpayload::earlyExit;
using vh::mkpayload::parseOptions;

constexpr const char kUsage[] =
    R"(Usage: vh-release --original DIR --translated DIR --rows FILE --docs DIR --out DIR
                  [--rehearse-windows] [--threads N]
       vh-release init --original DIR --translated DIR

Makes the whole release into the out folder: VH-Multilingual-Patch.exe
(Windows), VH-Multilingual-Patch (Linux), the payload/ folder that both
carry, and SHA256SUMS for all of them. The payload is made as vh-mkpayload
makes it (see its --help for the release file and the documents), then laid
into the kit's blank patchers (blank/ beside this program).

Before the out folder appears, the release is rehearsed on a copy of the
original folder: the Linux patcher patches it, every target must equal the
translated folder's file, a second run must say the game is already
patched, and answering R must bring back the original folder byte for byte.
--rehearse-windows does the same with the .exe under Wine. A refusal or a
failed rehearsal prints one line per problem, exits with status 1 and
leaves nothing behind.

  --original DIR      the game folder as released
  --translated DIR    the same folder as the patch must leave it
  --rows FILE         the release file: the manifest's rows, in order
  --docs DIR          LANGUAGE.TXT, README.txt, HOW_TO_CREATE_A_NEW_LANGUAGE.txt, MANUAL.txt
  --out DIR           the release folder to create; it must not exist or be empty
  --rehearse-windows  rehearse the Windows patcher under Wine too
  --threads N         rows worked on at once (default: the number of processors)

init prints a draft release file for the two folders on standard output:
every file that differs as an in-place row, every file only in the
translated folder as a row made from the most similar original in its
folder (check those), and the files only in the original folder as a
comment.
)";

void say(const std::string& line) { std::printf("%s\n", line.c_str()); }

void complain(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "vh-release: %s\n", message.c_str());
}

int draft(const std::vector<std::string>& args) {
  auto options = parseOptions(args, {"--original", "--translated"}, {"--original", "--translated"});
  if (auto status = earlyExit(options, kUsage, complain)) return *status;
  auto text = draftReleaseFile(options->values["--original"], options->values["--translated"]);
  if (!text) {
    complain(text.text());
    return 1;
  }
  std::fputs(text->c_str(), stdout);
  return 0;
}

int release(const std::vector<std::string>& args) {
  auto options = parseOptions(
      args, {"--original", "--translated", "--rows", "--docs", "--out", "--threads"},
      {"--original", "--translated", "--rows", "--docs", "--out"}, {"--rehearse-windows"});
  if (auto status = earlyExit(options, kUsage, complain)) return *status;
  auto threads = vh::mkpayload::threadCount(*options);
  if (!threads) {
    complain(threads.text());
    return 1;
  }
  auto kit = thisKit();
  if (!kit) {
    complain(kit.text());
    return 1;
  }
  auto& v = options->values;
  ReleaseRequest request{v["--original"], v["--translated"],
                         v["--rows"],     v["--docs"],
                         v["--out"],      options->flags.count("--rehearse-windows") != 0,
                         *threads};
  int status = makeRelease(request, *kit, {say, complain});
  std::fflush(stdout);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "init") return draft({args.begin() + 1, args.end()});
  return release(args);
}
