// `vh-release init`: a first release file drafted from the two folders.
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "help_text.h"
#include "release/release_draft.h"

namespace vh::release {
namespace {

// --help also prints kReleaseFileHelp, which is appended to this text in initCommand.
constexpr const char kUsage[] =
    R"(Usage: vh-release init --original DIR --translated DIR

Prints a draft release file for the two folders on standard output: every
file that differs as an in-place row, every file only in the translated
folder as a row made from the most similar original in its folder (check
those), and, as comments, the files only in the original folder and the
links of either folder, which are never followed or patched. Check the
draft, then pass it to vh-release --rows.

  --original DIR      the game folder as released
  --translated DIR    the same folder as the patch must leave it

)";

}  // namespace

int initCommand(const std::vector<std::string>& args) {
  const std::string usage = std::string(kUsage) + kReleaseFileHelp;
  // The first list names the options that take a value, the second those that must be given; here
  // they are the same two.
  auto options = parseOptions(args, {"--original", "--translated"}, {"--original", "--translated"});
  // Has to come before the options are dereferenced, since nothing below asks whether parsing
  // succeeded.
  if (auto status = earlyExit(options, usage.c_str(), complain)) return *status;
  auto text = draftReleaseFile(options->values["--original"], options->values["--translated"]);
  // The draft is complete in memory before any of it is shown, so a failure prints a complaint and
  // no partial release file.
  if (!text) {
    complain(text.text());
    return 1;
  }
  show(*text);
  return 0;
}

}  // namespace vh::release
