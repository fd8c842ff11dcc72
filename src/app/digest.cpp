/*
 * Spells the platform's SHA-256 bytes as hex text, high half of each byte first: 0x3a becomes
 * "3a".
 */
#include "app/digest.h"

#include "platform/platform.h"

namespace vh {

std::string sha(ByteView data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(64);
  for (std::uint8_t byte : platform::sha256(data)) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 15]);
  }
  return hex;
}

}  // namespace vh
