// A bcrypt.dll as someone would plant it beside a program or in the current
// folder, also planted under the names of other system DLLs. Whenever a
// process loads it, it leaves the marker file "<its file name>.ran" beside
// itself ("bcrypt.dll.ran"). Its CNG functions exist only so that a program
// importing them starts at all; each refuses.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

constexpr LONG kNotSupported = static_cast<LONG>(0xC00000BB);

void leaveMarker(HINSTANCE self) {
  wchar_t path[MAX_PATH + 32];
  DWORD end = GetModuleFileNameW(self, path, MAX_PATH);
  if (end == 0 || end >= MAX_PATH) return;
  lstrcpyW(path + end, L".ran");
  HANDLE marker =
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) leaveMarker(self);
  return TRUE;
}

extern "C" __declspec(dllexport) LONG WINAPI
    BCryptOpenAlgorithmProvider(void**, const wchar_t*, const wchar_t*, ULONG) {
  return kNotSupported;
}
extern "C" __declspec(dllexport) LONG WINAPI
    BCryptCreateHash(void*, void**, void*, ULONG, void*, ULONG, ULONG) {
  return kNotSupported;
}
extern "C" __declspec(dllexport) LONG WINAPI BCryptHashData(void*, void*, ULONG, ULONG) {
  return kNotSupported;
}
extern "C" __declspec(dllexport) LONG WINAPI BCryptFinishHash(void*, void*, ULONG, ULONG) {
  return kNotSupported;
}
extern "C" __declspec(dllexport) LONG WINAPI BCryptDestroyHash(void*) { return kNotSupported; }
