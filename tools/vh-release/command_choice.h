// Which command a start of vh-release runs, from its arguments and its
// console alone, so that the choice can be checked without a console.
#pragma once

#include <string>
#include <vector>

namespace vh::release {

/// The commands of vh-release.
enum class Command { Release, Init, Payload, Lay, Guide };

/// A command and the arguments it is given.
struct CommandChoice {
  Command command = Command::Release;
  std::vector<std::string> args;

  bool operator==(const CommandChoice&) const = default;
};

/// The command that `args` (the program's name left out) ask for: the one
/// they name first, else the whole release with all of them. Without any
/// argument the guide starts when the program has its console to itself (a
/// double-click, or a terminal of its own), where a usage error would go
/// unread; anywhere else the whole release refuses the missing options as
/// it always has.
CommandChoice chooseCommand(const std::vector<std::string>& args, bool consoleToItself);

}  // namespace vh::release
