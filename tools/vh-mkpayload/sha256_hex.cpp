#include "sha256_hex.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>

namespace vh::mkpayload {

std::string sha256Hex(ByteView data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    // Without digests no payload can be trusted; there is nothing to fall back on.
    std::fputs("vh-mkpayload: SHA-256 is not available\n", stderr);
    std::abort();
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kDigits[digest[i] >> 4]);
    hex.push_back(kDigits[digest[i] & 0x0f]);
  }
  return hex;
}

}  // namespace vh::mkpayload
