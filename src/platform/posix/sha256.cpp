// SHA-256 through Nettle. The Linux programs are linked fully static, and
// Nettle's hash functions are plain code that loads nothing at run time (no
// providers or engines through dlopen(), as OpenSSL's libcrypto has), so the
// digest works the same on any Linux system.
#include <nettle/sha2.h>

#include "platform/platform.h"

namespace vh::platform {

Result<std::array<std::uint8_t, 32>> sha256(ByteView data) {
  static_assert(SHA256_DIGEST_SIZE == 32);
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, data.size(), data.data());
  std::array<std::uint8_t, 32> digest{};
  sha256_digest(&context, digest.size(), digest.data());
  return digest;
}

}  // namespace vh::platform
