// Win32 error codes turned into the texts the user sees.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/windows_api.h"
#include "support/result.h"

namespace vh::platform::win32 {

/// The system's message for an error code, in English where the system has
/// it, without its closing line break.
std::string systemMessage(DWORD code);

/// "OP PATH: MESSAGE", with the path as the caller gave it.
Error pathError(std::string_view op, std::string_view path, DWORD code);

}  // namespace vh::platform::win32
