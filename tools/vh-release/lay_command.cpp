// `vh-release lay BLANK PAYLOAD_DIR OUT`: a payload folder laid into a blank
// patcher, as the build makes every patcher.
#include <string>
#include <vector>

#include "commands.h"
#include "platform/platform.h"
#include "release/payload_folder.h"

namespace vh::release {
namespace {

constexpr const char kUsage[] =
    R"(Usage: vh-release lay BLANK PAYLOAD_DIR OUT

Writes OUT: the blank patcher BLANK with every file of the payload folder
PAYLOAD_DIR (as vh-release payload makes it) laid in as "data/" and its
path in the folder. OUT is either the whole new patcher or left as it was.
The same inputs always give the same bytes.
)";

}  // namespace

int layCommand(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    show(kUsage);
    return 0;
  }
  if (args.size() != 3) {
    complain("lay needs BLANK PAYLOAD_DIR OUT (try vh-release lay --help)");
    return 2;
  }
  if (Status ok = layPayloadFolder(platform::realFileSystem(), args[0], args[1], args[2]); !ok) {
    complain(ok.text());
    return 1;
  }
  return 0;
}

}  // namespace vh::release
