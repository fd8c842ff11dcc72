// This tool runs only on Linux, so it asks POSIX directly.
#include "terminal.h"

#include <unistd.h>

namespace vh::mkpayload {

bool stderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace vh::mkpayload
