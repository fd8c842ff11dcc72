#include "platform/command_line.h"

namespace vh::platform {

namespace {

void appendQuoted(std::string& line, const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
    line += arg;
    return;
  }
  line += '"';
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are escapes; elsewhere they are themselves.
    if (c == '"') {
      line.append(2 * backslashes + 1, '\\');
    } else {
      line.append(backslashes, '\\');
    }
    backslashes = 0;
    line += c;
  }
  // The closing quote follows: the backslashes before it are doubled.
  line.append(2 * backslashes, '\\');
  line += '"';
}

}  // namespace

std::string windowsCommandLine(const std::vector<std::string>& argv) {
  std::string line;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    if (i == 0) {
      // A program's path can't hold a double quote.
      line += '"' + argv[0] + '"';
      continue;
    }
    line += ' ';
    appendQuoted(line, argv[i]);
  }
  return line;
}

}  // namespace vh::platform
