// The commands of vh-release, one per way the release maker calls it. Each
// takes the arguments after its name and returns the exit status.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vh::release {

/// The whole release (the default command, also named "make").
int releaseCommand(const std::vector<std::string>& args);

/// "init": a draft release file on standard output.
int initCommand(const std::vector<std::string>& args);

/// "payload": the payload folder alone.
int payloadCommand(const std::vector<std::string>& args);

/// "lay": a payload folder laid into a blank patcher.
int layCommand(const std::vector<std::string>& args);

/// "guide": the folders asked for one at a time, then the whole release.
int guideCommand(const std::vector<std::string>& args);

/// Writes text to standard output as it is.
void show(std::string_view text);

/// Tells the user about a problem on standard error: "vh-release: MESSAGE".
void complain(const std::string& message);

}  // namespace vh::release
