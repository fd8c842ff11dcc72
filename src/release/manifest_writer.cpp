/*
 * Writes the rows as an indented JSON array in the order given, with each text field escaped and
 * the size as a bare number.
 */
#include "release/manifest_writer.h"

namespace vh::release {
namespace {

std::string quoted(const std::string& text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : text) {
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

std::string manifestJson(const std::vector<ManifestRow>& rows) {
  if (rows.empty()) return "[]\n";
  std::string out = "[\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ManifestRow& r = rows[i];
    out += "  {\n";
    out += "    \"target\": " + quoted(r.target) + ",\n";
    out += "    \"source\": " + quoted(r.source) + ",\n";
    out += "    \"patch\": " + quoted(r.patch) + ",\n";
    out += "    \"srcSha\": " + quoted(r.srcSha) + ",\n";
    out += "    \"dstSha\": " + quoted(r.dstSha) + ",\n";
    out += "    \"dstSize\": " + std::to_string(r.dstSize) + "\n";
    out += i + 1 < rows.size() ? "  },\n" : "  }\n";
  }
  return out + "]\n";
}

}  // namespace vh::release
