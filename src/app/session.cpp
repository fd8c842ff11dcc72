/*
 * Prints a run's messages and ends it: fail goes through finish, so an error also waits for Enter
 * unless noPause_ is set.
 */
#include "app/session.h"

namespace vh {

std::string nothingChanged(std::string_view message, bool sameLine) {
  return std::string(message) + (sameLine ? " " : "\n") + "Nothing was changed.";
}

void Session::print(std::string_view line) {
  std::string text(line);
  text.push_back('\n');
  console_.write(text);
}

int Session::finish(int status) {
  if (!noPause_) {
    // Any line, or the end of input, ends the wait.
    console_.write("\nPress Enter to close.");
    (void)stdinLines_.readLine();
  }
  return status;
}

int Session::fail(std::string_view message) {
  print("\nERROR: " + std::string(message));
  return finish(1);
}

}  // namespace vh
