#include "release/sha256_hex.h"

#include <cstdlib>

#include "platform/platform.h"

namespace vh::release {

std::string sha256Hex(ByteView data) {
  auto digest = platform::sha256(data);
  if (!digest) {
    // Without digests no payload can be trusted; there is nothing to fall back on.
    platform::errorConsole().write("vh-release: SHA-256 is not available: " + digest.text() + "\n");
    std::abort();
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t byte : *digest) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0f]);
  }
  return hex;
}

}  // namespace vh::release
