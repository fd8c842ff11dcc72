/*
 * Builds the manifest's JSON by appending to one string; text fields pass through one escaping
 * helper, and the fixed layout gives equal rows equal bytes.
 */
#include "payload/manifest.h"

namespace vh {
namespace {

std::string quoted(const std::string& text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : text) {
    // Unsigned, because where char is signed a UTF-8 byte such as 0xC3 would be negative and get
    // escaped as a control character.
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      out += "\\u00";
      out += kDigits[u >> 4];
      out += kDigits[u & 0x0f];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::string encodeManifest(const std::vector<entry>& rows) {
  if (rows.empty()) return "[]\n";
  std::string out = "[\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const entry& r = rows[i];
    out += "  {\n";
    out += "    \"target\": " + quoted(r.Target) + ",\n";
    out += "    \"source\": " + quoted(r.Source) + ",\n";
    out += "    \"patch\": " + quoted(r.Patch) + ",\n";
    out += "    \"srcSha\": " + quoted(r.SrcSha) + ",\n";
    out += "    \"dstSha\": " + quoted(r.DstSha) + ",\n";
    out += "    \"dstSize\": " + std::to_string(r.DstSize) + "\n";
    // JSON allows no comma after the last row.
    out += i + 1 < rows.size() ? "  },\n" : "  }\n";
  }
  return out + "]\n";
}

}  // namespace vh
