// UTF-8 <-> UTF-16 at the edge of the Win32 API: texts are UTF-8 everywhere
// else in the program.
#pragma once

#include <string>
#include <string_view>

namespace vh::platform::win32 {

/// UTF-16 form of a UTF-8 text; an invalid sequence becomes U+FFFD.
std::wstring toWide(std::string_view utf8);

/// UTF-8 form of a UTF-16 text; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(std::wstring_view wide);

}  // namespace vh::platform::win32
