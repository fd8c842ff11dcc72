// The process entry: the command line arrives as UTF-16 and is handed to the
// program as UTF-8.
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/wide.h"

extern "C" int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(vh::platform::win32::toUtf8(argv[i]));
  return vhProgramMain(args);
}
