/*
 * Turns the platform's SHA-256 of a byte range into text, each byte giving two digits, high half
 * first: 0x4f becomes "4f".
 */
#include "payload/digest.h"

#include "platform/platform.h"

namespace vh::payload {

Result<std::string> sha(ByteView data) {
  auto digest = platform::sha256(data);
  if (!digest) return Error{"cannot compute SHA-256 digests: " + digest.text()};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(64);
  for (std::uint8_t byte : *digest) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 15]);
  }
  return hex;
}

}  // namespace vh::payload
