// SHA-256 through the system's cryptography (CNG).
#include <algorithm>

#include "platform/platform.h"
#include "platform/win32/windows_api.h"

// After windows.h, which defines the types it uses.
#include <bcrypt.h>

namespace vh::platform {

namespace {

// A SHA-256 provider, opened once and kept for the life of the process.
BCRYPT_ALG_HANDLE sha256Provider() {
  static const BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE handle = nullptr;
    if (BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0) {
      return BCRYPT_ALG_HANDLE{nullptr};
    }
    return handle;
  }();
  return provider;
}

// Hashes data into digest; false if the system refused.
bool hash(ByteView data, std::array<std::uint8_t, 32>& digest) {
  BCRYPT_ALG_HANDLE provider = sha256Provider();
  if (provider == nullptr) return false;
  BCRYPT_HASH_HANDLE hashHandle = nullptr;
  if (BCryptCreateHash(provider, &hashHandle, nullptr, 0, nullptr, 0, 0) < 0) return false;
  bool ok = true;
  // The count is a ULONG, so a large input goes in pieces.
  constexpr std::size_t kPiece = std::size_t{1} << 30;
  while (ok && !data.empty()) {
    const std::size_t n = std::min(data.size(), kPiece);
    // BCryptHashData does not write to its input despite the pointer type.
    auto* bytes = const_cast<std::uint8_t*>(data.data());
    ok = BCryptHashData(hashHandle, bytes, static_cast<ULONG>(n), 0) >= 0;
    data = data.subspan(n);
  }
  ok = ok && BCryptFinishHash(hashHandle, digest.data(), static_cast<ULONG>(digest.size()), 0) >= 0;
  BCryptDestroyHash(hashHandle);
  return ok;
}

}  // namespace

std::array<std::uint8_t, 32> sha256(ByteView data) {
  std::array<std::uint8_t, 32> digest{};
  // CNG's SHA-256 is part of every supported Windows; if it ever refused, the
  // all-zero digest matches no manifest digest, so nothing would be patched.
  if (!hash(data, digest)) digest.fill(0);
  return digest;
}

}  // namespace vh::platform
