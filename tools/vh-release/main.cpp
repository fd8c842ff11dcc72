// vh-release: the release maker's one program. Without a command name (or
// with "make") it makes the whole release; "init", "payload" and "lay" do
// one part of it each, and "guide" asks for the folders one at a time.
#include <string>
#include <vector>

#include "command_choice.h"
#include "commands.h"
#include "platform/platform.h"

// The platform's entry hands over the command line as UTF-8, program first.
int vhProgramMain(const std::vector<std::string>& argv) {
  using namespace vh::release;
  const std::vector<std::string> args(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
  const CommandChoice choice = chooseCommand(args, vh::platform::consoleToItself());
  switch (choice.command) {
    case Command::Init:
      return initCommand(choice.args);
    case Command::Payload:
      return payloadCommand(choice.args);
    case Command::Lay:
      return layCommand(choice.args);
    case Command::Guide:
      return guideCommand(choice.args);
    case Command::Release:
      break;
  }
  return releaseCommand(choice.args);
}
