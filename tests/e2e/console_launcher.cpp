// Starts a program, without arguments, as Windows starts it from Explorer on
// a double-click ("new": a console window of its own) or from a command
// prompt ("shared": the console this launcher holds), with the launcher's
// standard handles either way, so that a test answers it through pipes.
// Exits with the program's exit status (2 for a bad command line, 3 when the
// program can't be started).
//   console-launcher new|shared PROGRAM
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const std::wstring mode = argv[1];
  if (mode != L"new" && mode != L"shared") return 2;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  // A console of the launcher's own, which the program then shares. (A new
  // console takes over the standard handles, so they were kept first.)
  if (mode == L"shared") {
    FreeConsole();
    if (!AllocConsole()) return 3;
  }
  std::wstring commandLine = L"\"" + std::wstring(argv[2]) + L"\"";
  PROCESS_INFORMATION process{};
  const DWORD flags = mode == L"new" ? CREATE_NEW_CONSOLE : 0;
  if (!CreateProcessW(argv[2], commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                      &startup, &process)) {
    return 3;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 3;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}
