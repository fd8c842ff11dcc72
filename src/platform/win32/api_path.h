// The form in which a path is handed to the Win32 API.
#pragma once

#include <string>
#include <string_view>

namespace vh::platform::win32 {

/// The UTF-16 path for an API call: made absolute (as the system would) and
/// given the "\\?\" or "\\?\UNC\" prefix, so that paths longer than MAX_PATH
/// work. Only API calls see this form; messages show the caller's path.
std::wstring apiPath(std::string_view path);

/// A path returned by the system, as UTF-8 without a "\\?\" prefix.
std::string displayPath(std::wstring_view path);

}  // namespace vh::platform::win32
