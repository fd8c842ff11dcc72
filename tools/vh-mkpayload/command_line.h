// The command line of the release maker's tools: "--name VALUE" or
// "--name=VALUE" options, bare flags, and --help.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/result.h"

namespace vh::mkpayload {

/// What a command line asked for.
struct Options {
  std::map<std::string, std::string> values;  ///< by option name, "--" included
  std::set<std::string> flags;                ///< bare flags that were given
  bool help = false;                          ///< --help or -h was given

  bool has(const std::string& name) const { return values.count(name) != 0; }
};

/// Parses `args`; `valueOptions` take a value, `flagOptions` none. Fails with
/// the line the user reads: an unknown argument or an option without value.
Result<Options> parseOptions(const std::vector<std::string>& args,
                             const std::vector<std::string>& valueOptions,
                             const std::vector<std::string>& flagOptions = {});

/// The value of --threads (1 to 999), or the number of processors when it
/// is not given.
Result<unsigned> threadCount(const Options& options);

/// The first of `required` that the command line lacks, worded for the user,
/// or an empty text when none is missing.
std::string missingOption(const Options& options, const std::vector<std::string>& required);

}  // namespace vh::mkpayload
