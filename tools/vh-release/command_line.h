// The command line of the release maker's tools: "--name VALUE" or
// "--name=VALUE" options, some of which may be given more than once, bare
// flags, and --help.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/result.h"

namespace vh::release {

/// What a command line asked for.
struct Options {
  std::map<std::string, std::string> values;  ///< by option name, "--" included
  /// The values of the repeatable options that were given, in the order given.
  std::map<std::string, std::vector<std::string>> repeated;
  std::set<std::string> flags;  ///< bare flags that were given
  bool help = false;            ///< --help or -h was given

  bool has(const std::string& name) const { return values.count(name) != 0; }
  /// Every value of the repeatable option `name`; none when it was not given.
  std::vector<std::string> all(const std::string& name) const;
};

/// Parses `args`; `valueOptions` take a value, of which `required` must be
/// given unless --help is, `flagOptions` take none, and `repeatableOptions`
/// take a value each time they are given. Fails with the line the user
/// reads: an unknown argument, an option without value, a missing option.
Result<Options> parseOptions(const std::vector<std::string>& args,
                             const std::vector<std::string>& valueOptions,
                             const std::vector<std::string>& required,
                             const std::vector<std::string>& flagOptions = {},
                             const std::vector<std::string>& repeatableOptions = {});

/// The exit status of a tool whose command line leaves nothing more to do:
/// 0 after printing `usage` for --help, 1 after telling `complain` why the
/// command line is wrong; nothing when the options are there to act on.
std::optional<int> earlyExit(const Result<Options>& options, const char* usage,
                             const std::function<void(const std::string&)>& complain);

/// The value of --threads (1 to 999), or the number of processors when it
/// is not given.
Result<unsigned> threadCount(const Options& options);

}  // namespace vh::release
