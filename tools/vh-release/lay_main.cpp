// vh-lay: vh-release's lay command alone, the program the build runs to lay
// a payload folder into each patcher it makes. It links the laying code and
// the platform layer only, not the differ, so that a build of the patcher
// alone compiles no more than it needs. `vh-lay lay BLANK PAYLOAD_DIR OUT`
// writes the very bytes that `vh-release lay BLANK PAYLOAD_DIR OUT` writes,
// with the same messages.
#include <string>
#include <vector>

#include "commands.h"

// The platform's entry hands over the command line as UTF-8, program first.
int vhProgramMain(const std::vector<std::string>& argv) {
  using namespace vh::release;
  const std::vector<std::string> args(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
  if (args.empty() || args[0] != "lay") {
    complain("this program only lays payloads: vh-lay lay BLANK PAYLOAD_DIR OUT");
    return 2;
  }
  return layCommand(std::vector<std::string>(args.begin() + 1, args.end()));
}
