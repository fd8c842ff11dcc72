// Running a built program as a player would, and capturing what it prints.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vh::test {

/// What a finished process printed and returned.
struct ProcessResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or -1 when killed by a signal
};

/// How to start a process.
struct ProcessSpec {
  std::vector<std::string> argv;
  std::string input;                                      // standard input, then its end
  std::map<std::string, std::optional<std::string>> env;  // set, or unset when nothing
  std::string cwd;                                        // empty: the current folder
  /// When set: once standard output holds this text, wait killDelayMicros and
  /// kill the process with SIGKILL.
  std::string killWhen;
  int killDelayMicros = 0;
};

/// Runs a process to its end.
ProcessResult runProcess(const ProcessSpec& job);

}  // namespace vh::test
