// Checking that a text is UTF-8.
#include "text/utf8.h"

#include "text/text.h"

namespace vh::text {

bool isValidUtf8(std::string_view s) {
  while (!s.empty()) {
    const detail::Decoded d = detail::decodeUtf8(s);
    if (!d.valid) return false;
    s.remove_prefix(d.size);
  }
  return true;
}

}  // namespace vh::text
