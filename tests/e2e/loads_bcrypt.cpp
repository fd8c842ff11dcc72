// A program that loads bcrypt.dll as the patcher does, from the system
// folder only, but embeds no application manifest: the control that shows
// that a manifest planted beside a program redirects what it loads.
#include <windows.h>

int main() {
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  return LoadLibraryExW(L"bcrypt.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32) != nullptr ? 0 : 1;
}
