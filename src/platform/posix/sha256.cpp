// SHA-256 through OpenSSL's libcrypto.
#include <openssl/evp.h>

#include "platform/platform.h"

namespace vh::platform {

Result<std::array<std::uint8_t, 32>> sha256(ByteView data) {
  std::array<std::uint8_t, 32> digest{};
  unsigned int size = 0;
  // An in-memory digest fails only when the library itself is broken.
  if (EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 ||
      size != digest.size()) {
    return Error{"SHA-256 failed in libcrypto"};
  }
  return digest;
}

}  // namespace vh::platform
