// Running another program with CreateProcessW. Its standard input is read
// from a file and its output goes to a file, both handed over as inherited
// handles.
#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/win32/api_path.h"
#include "platform/win32/system_message.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace vh::platform {

namespace {

using win32::FileHandle;
using win32::toWide;

// Whether the environment entry "NAME=VALUE" sets `name`. Names are compared
// as the system compares them, without regard to letter case. An entry may
// start with "=" (the system's "=C:=C:\..." entries); the name runs to the
// next one.
bool entrySets(std::wstring_view entry, const std::wstring& name) {
  const std::size_t eq = entry.find(L'=', 1);
  const std::wstring_view entryName = entry.substr(0, eq);
  return CompareStringOrdinal(entryName.data(), static_cast<int>(entryName.size()), name.data(),
                              static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

// This process's environment with `run.env` set on top, as the block that
// CreateProcessW takes: "NAME=VALUE" strings, each ended by a null, then a
// null.
std::wstring environmentFor(const ProgramRun& run) {
  std::vector<std::wstring> names;
  for (const auto& [name, value] : run.env) names.push_back(toWide(name));
  std::wstring block;
  wchar_t* inherited = GetEnvironmentStringsW();
  for (const wchar_t* entry = inherited; entry != nullptr && *entry != L'\0';) {
    const std::wstring_view text = entry;
    bool replaced = false;
    for (const std::wstring& name : names) replaced = replaced || entrySets(text, name);
    if (!replaced) {
      block.append(text);
      block.push_back(L'\0');
    }
    entry += text.size() + 1;
  }
  if (inherited != nullptr) FreeEnvironmentStringsW(inherited);
  for (const auto& [name, value] : run.env) {
    block += toWide(name + "=" + value);
    block.push_back(L'\0');
  }
  block.push_back(L'\0');
  return block;
}

// A file opened so that the child inherits the handle.
HANDLE openInherited(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(win32::apiPath(path).c_str(), access,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

Result<ProgramResult> runProgram(const ProgramRun& run) {
  FileSystem& files = realFileSystem();
  const std::string inputFile = run.transcript + ".input";
  if (Status ok = files.writeFile(inputFile, asBytes(run.input), {}); !ok) return ok.error();
  const std::string program = run.argv.empty() ? std::string() : run.argv[0];
  {
    FileHandle input(openInherited(inputFile, GENERIC_READ, OPEN_EXISTING));
    if (!input.valid()) return win32::pathError("open", inputFile, GetLastError());
    FileHandle output(openInherited(run.transcript, GENERIC_WRITE, CREATE_ALWAYS));
    if (!output.valid()) return win32::pathError("open", run.transcript, GetLastError());

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.get();
    startup.hStdOutput = output.get();
    startup.hStdError = output.get();
    std::wstring commandLine = toWide(windowsCommandLine(run.argv));
    std::wstring environment = environmentFor(run);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(win32::apiPath(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup,
                        &started)) {
      return Error{"run " + program + ": " + win32::systemMessage(GetLastError())};
    }
    FileHandle process(started.hProcess);
    FileHandle thread(started.hThread);
    DWORD code = 0;
    if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.get(), &code)) {
      return Error{"wait for " + program + ": " + win32::systemMessage(GetLastError())};
    }
    auto outputText = files.readFile(run.transcript);
    if (!outputText) return outputText.error();
    ProgramResult result;
    result.output.assign(outputText->begin(), outputText->end());
    result.status = static_cast<int>(code);
    return result;
  }
}

}  // namespace vh::platform
