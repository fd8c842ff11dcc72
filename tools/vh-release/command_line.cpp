/*
 * Turns a command's argument list into Options and settles when the command must stop early. A
 * command passes the result of parseOptions to earlyExit first, since that result may hold an
 * error instead of options. Only when earlyExit returns nothing does the command read the values
 * and call threadCount.
 */
#include "command_line.h"

#include <algorithm>

#include "commands.h"
#include "platform/platform.h"

namespace vh::release {
namespace {

bool listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::vector<std::string> Options::all(const std::string& name) const {
  auto given = repeated.find(name);
  return given == repeated.end() ? std::vector<std::string>{} : given->second;
}

Result<Options> parseOptions(const std::vector<std::string>& args,
                             const std::vector<std::string>& valueOptions,
                             const std::vector<std::string>& required,
                             const std::vector<std::string>& flagOptions,
                             const std::vector<std::string>& repeatableOptions) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    // Returns before the check for required options, so --help works alone. A wrong argument ahead
    // of it still fails first, and in "--rows --help" it is taken as the value of --rows.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return options;
    }
    if (listed(flagOptions, arg)) {
      options.flags.insert(arg);
      continue;
    }
    std::string value;
    bool hasValue = false;
    // Only the first "=" splits: "--out=a=b" gives --out the value "a=b". "--out=" gives an empty
    // value, and hasValue keeps the next argument from being consumed.
    if (std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
      hasValue = true;
    }
    const bool repeatable = listed(repeatableOptions, arg);
    if (!repeatable && !listed(valueOptions, arg)) {
      return Error{"unknown argument " + args[i] + " (try --help)"};
    }
    if (!hasValue) {
      if (i + 1 == args.size()) return Error{arg + " needs a value"};
      value = args[++i];
    }
    if (repeatable) {
      options.repeated[arg].push_back(value);
    } else {
      // A repeated single-value option overwrites the earlier one, so the last wins.
      options.values[arg] = value;
    }
  }
  for (const std::string& name : required) {
    if (!options.has(name)) return Error{"missing option " + name + " (try --help)"};
  }
  return options;
}

std::optional<int> earlyExit(const Result<Options>& options, const char* usage,
                             const std::function<void(const std::string&)>& complain) {
  if (!options) {
    complain(options.text());
    return 1;
  }
  if (options->help) {
    show(usage);
    return 0;
  }
  return std::nullopt;
}

Result<unsigned> threadCount(const Options& options) {
  auto given = options.values.find("--threads");
  if (given == options.values.end()) return platform::processorCount();
  const std::string& n = given->second;
  // The tests run left to right, so std::stoi sees only one to three digits and can't throw: "007"
  // gives 7, while "000" and "1000" are refused.
  if (n.empty() || n.size() > 3 || n.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(n) == 0) {
    return Error{"--threads needs a whole number from 1 to 999"};
  }
  return static_cast<unsigned>(std::stoi(n));
}

}  // namespace vh::release
