// SHA-256 through the system's cryptography (CNG).
//
// bcrypt.dll is not one of the KnownDLLs, so an import of it by the import
// table would be looked for in the program's own folder first, and a
// bcrypt.dll lying there would run before the program does. It is loaded here
// instead, on first use, from the system folder alone.
#include <algorithm>
#include <cstdio>

#include "platform/platform.h"
#include "platform/win32/system_message.h"
#include "platform/win32/windows_api.h"

// After windows.h, which defines the types it uses. Only its types and
// function types are used; nothing is imported from it.
#include <bcrypt.h>

namespace vh::platform {

namespace {

// The CNG functions the digest calls, and a SHA-256 provider kept open for
// the life of the process.
struct Cng {
  decltype(&BCryptOpenAlgorithmProvider) openAlgorithmProvider = nullptr;
  decltype(&BCryptCreateHash) createHash = nullptr;
  decltype(&BCryptHashData) hashData = nullptr;
  decltype(&BCryptFinishHash) finishHash = nullptr;
  decltype(&BCryptDestroyHash) destroyHash = nullptr;
  BCRYPT_ALG_HANDLE sha256 = nullptr;
};

// "CALL: status 0xXXXXXXXX" for a CNG call that refused.
Error cngError(const char* call, NTSTATUS status) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
  return Error{std::string(call) + ": status " + code};
}

// Finds a function of the loaded bcrypt.dll.
template <class F>
bool lookUp(HMODULE module, const char* name, F& function) {
  function = win32::findFunction<F>(module, name);
  return function != nullptr;
}

Result<Cng> loadCng() {
  const HMODULE module = LoadLibraryExW(L"bcrypt.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) return win32::pathError("load", "bcrypt.dll", GetLastError());
  Cng cng;
  if (!lookUp(module, "BCryptOpenAlgorithmProvider", cng.openAlgorithmProvider) ||
      !lookUp(module, "BCryptCreateHash", cng.createHash) ||
      !lookUp(module, "BCryptHashData", cng.hashData) ||
      !lookUp(module, "BCryptFinishHash", cng.finishHash) ||
      !lookUp(module, "BCryptDestroyHash", cng.destroyHash)) {
    return win32::pathError("load", "bcrypt.dll", GetLastError());
  }
  const NTSTATUS status =
      cng.openAlgorithmProvider(&cng.sha256, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
  if (status < 0) return cngError("BCryptOpenAlgorithmProvider", status);
  return cng;
}

// CNG as loaded on first use; a failure to load it is final.
const Result<Cng>& cng() {
  static const Result<Cng> loaded = loadCng();
  return loaded;
}

}  // namespace

Result<std::array<std::uint8_t, 32>> sha256(ByteView data) {
  const Result<Cng>& loaded = cng();
  if (!loaded) return loaded.error();
  const Cng& api = *loaded;
  BCRYPT_HASH_HANDLE hash = nullptr;
  NTSTATUS status = api.createHash(api.sha256, &hash, nullptr, 0, nullptr, 0, 0);
  if (status < 0) return cngError("BCryptCreateHash", status);
  const char* failed = nullptr;
  // The count is a ULONG, so a large input goes in pieces.
  constexpr std::size_t kPiece = std::size_t{1} << 30;
  while (failed == nullptr && !data.empty()) {
    const std::size_t n = std::min(data.size(), kPiece);
    // BCryptHashData does not write to its input despite the pointer type.
    auto* bytes = const_cast<std::uint8_t*>(data.data());
    status = api.hashData(hash, bytes, static_cast<ULONG>(n), 0);
    if (status < 0) failed = "BCryptHashData";
    data = data.subspan(n);
  }
  std::array<std::uint8_t, 32> digest{};
  if (failed == nullptr) {
    status = api.finishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
    if (status < 0) failed = "BCryptFinishHash";
  }
  api.destroyHash(hash);
  if (failed != nullptr) return cngError(failed, status);
  return digest;
}

}  // namespace vh::platform
