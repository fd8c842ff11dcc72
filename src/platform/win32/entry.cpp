// The process entry: the DLL search is restricted to the system folder, and
// the command line arrives as UTF-16 and is handed to the program as UTF-8,
// without the mark of a run started with administrator rights.
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/elevation.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace {

// From here on, a DLL loaded by name (by CNG, by the C runtime, or by the
// program) comes from the system folder only, never from the program's folder
// or the current folder, where anyone may have put a DLL. Only KnownDLLs are
// imported by the import table, so nothing was loaded from elsewhere before.
// The function is looked up at run time so that a system without it (Windows
// 7 without update KB2533623) still runs, with its own search order.
void loadDllsFromTheSystemFolderOnly() {
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  if (kernel32 == nullptr) return;
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  const auto setDefaultDllDirectories =
      vh::platform::win32::findFunction<SetDefaultDllDirectoriesFunction>(
          kernel32, "SetDefaultDllDirectories");
  if (setDefaultDllDirectories != nullptr) setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace

extern "C" int wmain(int argc, wchar_t** argv) {
  loadDllsFromTheSystemFolderOnly();
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(vh::platform::win32::toUtf8(argv[i]));
  vh::platform::win32::takeElevatedRunMarker(args);
  return vhProgramMain(args);
}
