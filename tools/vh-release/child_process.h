// Running another program to its end, with its output kept in a file.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/result.h"

namespace vh::release {

/// How to run a program.
struct ChildSpec {
  std::vector<std::string> argv;           ///< argv[0] is the program's path
  std::string input;                       ///< all of standard input, then its end
  std::map<std::string, std::string> env;  ///< set on top of this process's environment
  /// Where standard output and standard error go together. A file rather
  /// than a pipe: helpers that a program leaves running (Wine's server)
  /// must not keep the reader waiting.
  std::filesystem::path transcript;
};

/// What a finished program printed and returned.
struct ChildResult {
  std::string output;
  int status = -1;  ///< exit status, or -1 when a signal ended it
};

/// Runs a program and waits for it; fails when it cannot be started.
Result<ChildResult> runChild(const ChildSpec& spec);

}  // namespace vh::release
