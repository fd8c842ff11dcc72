/*
 * Maps the first argument to a command by exact, case-sensitive match and passes on what follows
 * it.
 */
#include "command_choice.h"

#include <utility>

namespace vh::release {

CommandChoice chooseCommand(const std::vector<std::string>& args, bool consoleToItself) {
  if (args.empty()) return {consoleToItself ? Command::Guide : Command::Release, {}};
  const std::pair<const char*, Command> named[] = {{"init", Command::Init},
                                                   {"payload", Command::Payload},
                                                   {"lay", Command::Lay},
                                                   {"make", Command::Release},
                                                   {"guide", Command::Guide}};
  for (const auto& [name, command] : named) {
    if (args[0] == name) return {command, std::vector<std::string>(args.begin() + 1, args.end())};
  }
  // The first argument is no command name, so it is kept: "--out x" reaches the release command
  // with both words.
  return {Command::Release, args};
}

}  // namespace vh::release
