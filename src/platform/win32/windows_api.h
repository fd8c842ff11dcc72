// The one way into <windows.h> for the Win32 back-end, with the macros that
// keep it small and free of min/max, owners for the handles it returns, and
// the lookup of functions loaded at run time.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif

#include <windows.h>

namespace vh::platform::win32 {

/// The function `name` exported by a loaded module, as a pointer of type F;
/// nullptr (with the system's error) when the module has no such function.
template <class F>
F findFunction(HMODULE module, const char* name) {
  // Through the generic function pointer type, which every function pointer
  // converts to and from without a warning.
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

/// Owns a kernel handle from CreateFileW and closes it once.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (valid()) CloseHandle(handle_);
  }

  /// Whether the call that made it succeeded.
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

  /// The handle, still owned.
  HANDLE get() const { return handle_; }

  /// Closes now and reports whether closing succeeded (so that a failed
  /// close of a written file can be reported).
  bool close() {
    const bool ok = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE handle_;
};

/// Owns a search handle from FindFirstFileExW.
class FindHandle {
 public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  ~FindHandle() {
    if (valid()) FindClose(handle_);
  }

  /// Whether the search started.
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

  /// The handle, still owned.
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace vh::platform::win32
