// The run this program starts of itself with administrator rights, once the
// user allows it: how it is told from the first run, and what the request
// came to.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/windows_api.h"
#include "support/result.h"

namespace vh::platform::win32 {

/// The first argument of the elevated run, which tells it never to ask
/// again. No folder can be named so ('<' and '>' are in no Windows name),
/// so it is never taken for a game folder; given by hand it only keeps a
/// run from asking.
inline constexpr std::string_view kElevatedRunMarker = "<elevated-run>";

/// Takes the marker off the front of the arguments (the program's path
/// first) and notes that this run was started by its own request; any other
/// argument, the marker elsewhere included, stays.
void takeElevatedRunMarker(std::vector<std::string>& args);

/// The parameters of the elevated run, quoted for its command line: the
/// marker, then the game folder.
std::string elevatedRunParameters(const std::string& gameDir);

/// What a request to start `program` elevated came to: `error` is
/// ERROR_SUCCESS when it ran to its end with `exitCode`, ERROR_CANCELLED when
/// the user declined (nothing), any other code an error ("run PROGRAM:
/// MESSAGE").
Result<std::optional<int>> elevatedRunOutcome(DWORD error, DWORD exitCode,
                                              const std::string& program);

}  // namespace vh::platform::win32
