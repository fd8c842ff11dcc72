// Administrator rights through the user's consent. shell32 (ShellExecuteExW)
// and advapi32 (the token) are loaded only when a run needs them, from the
// system folder alone, as CNG is: nothing lying beside the program is loaded.
#include "platform/win32/elevation.h"

#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/win32/system_message.h"
#include "platform/win32/wide.h"

// After windows.h, which defines the types it uses; only types and function
// types are used, nothing is imported from it.
#include <shellapi.h>

namespace vh::platform {

namespace win32 {

namespace {

bool startedByOwnRequest = false;

// A function of a KnownDLL loaded from the system folder; nullptr (with the
// system's error) when it can't be had.
template <class F>
F systemFunction(const wchar_t* dll, const char* name) {
  const HMODULE module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) return nullptr;
  return findFunction<F>(module, name);
}

}  // namespace

void takeElevatedRunMarker(std::vector<std::string>& args) {
  if (args.size() < 2 || args[1] != kElevatedRunMarker) return;
  args.erase(args.begin() + 1);
  startedByOwnRequest = true;
}

std::string elevatedRunParameters(const std::string& gameDir) {
  // Quoted as a command line's arguments after an empty program name ("").
  return windowsCommandLine({"", std::string(kElevatedRunMarker), gameDir}).substr(3);
}

Result<std::optional<int>> elevatedRunOutcome(DWORD error, DWORD exitCode,
                                              const std::string& program) {
  if (error == ERROR_SUCCESS) return std::optional<int>(static_cast<int>(exitCode));
  if (error == ERROR_CANCELLED) return std::optional<int>();
  return Error{"run " + program + ": " + systemMessage(error)};
}

}  // namespace win32

namespace {

class Win32Elevation final : public Elevation {
 public:
  bool canAsk() override { return true; }

  bool elevated() override {
    using OpenProcessTokenFunction = BOOL(WINAPI*)(HANDLE, DWORD, PHANDLE);
    using GetTokenInformationFunction =
        BOOL(WINAPI*)(HANDLE, TOKEN_INFORMATION_CLASS, LPVOID, DWORD, PDWORD);
    const auto openProcessToken =
        win32::systemFunction<OpenProcessTokenFunction>(L"advapi32.dll", "OpenProcessToken");
    const auto getTokenInformation =
        win32::systemFunction<GetTokenInformationFunction>(L"advapi32.dll", "GetTokenInformation");
    HANDLE token = nullptr;
    if (openProcessToken == nullptr || getTokenInformation == nullptr ||
        !openProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
      return false;
    }
    win32::FileHandle owned(token);
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    return getTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
           elevation.TokenIsElevated != 0;
  }

  bool askedBefore() override { return win32::startedByOwnRequest; }

  Result<std::optional<int>> runElevated(const std::string& gameDir) override {
    auto program = executablePath();
    if (!program) return Error{"run: " + program.text()};
    const auto shellExecuteEx =
        win32::systemFunction<decltype(&ShellExecuteExW)>(L"shell32.dll", "ShellExecuteExW");
    if (shellExecuteEx == nullptr) return win32::elevatedRunOutcome(GetLastError(), 0, *program);
    const std::wstring file = win32::toWide(*program);
    const std::wstring parameters = win32::toWide(win32::elevatedRunParameters(gameDir));
    SHELLEXECUTEINFOW run{};
    run.cbSize = sizeof run;
    // The process handle to wait on; no message box of the shell's own.
    run.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    run.hwnd = GetConsoleWindow();
    run.lpVerb = L"runas";
    run.lpFile = file.c_str();
    run.lpParameters = parameters.c_str();
    run.nShow = SW_SHOWNORMAL;
    if (!shellExecuteEx(&run)) return win32::elevatedRunOutcome(GetLastError(), 0, *program);
    if (run.hProcess == nullptr) {
      return win32::elevatedRunOutcome(ERROR_INVALID_HANDLE, 0, *program);
    }
    win32::FileHandle process(run.hProcess);
    DWORD code = 0;
    if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.get(), &code)) {
      return win32::elevatedRunOutcome(GetLastError(), 0, *program);
    }
    return win32::elevatedRunOutcome(ERROR_SUCCESS, code, *program);
  }
};

}  // namespace

Elevation& realElevation() {
  static Win32Elevation elevation;
  return elevation;
}

}  // namespace vh::platform
