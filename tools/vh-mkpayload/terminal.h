// Whether progress lines have a person to read them.
#pragma once

namespace vh::mkpayload {

/// Whether standard error is a terminal.
bool stderrIsTerminal();

}  // namespace vh::mkpayload
