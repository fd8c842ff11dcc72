#include "release/release_file.h"

#include <cstdint>

namespace vh::release {
namespace {

std::string_view trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Whether `s` is well-formed UTF-8 (no overlong forms, surrogates or code
// points beyond U+10FFFF): the manifest is JSON text and must be.
bool validUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<std::uint8_t>(s[i]);
    int extra = 0;
    std::uint32_t cp = 0;
    std::uint32_t min = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xe0) == 0xc0) {
      extra = 1, cp = c & 0x1f, min = 0x80;
    } else if ((c & 0xf0) == 0xe0) {
      extra = 2, cp = c & 0x0f, min = 0x800;
    } else if ((c & 0xf8) == 0xf0) {
      extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
      return false;
    }
    if (static_cast<std::size_t>(extra) >= s.size() - i) return false;  // cut short
    for (int k = 1; k <= extra; ++k) {
      auto d = static_cast<std::uint8_t>(s[i + static_cast<std::size_t>(k)]);
      if ((d & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3f);
    }
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

}  // namespace

std::string manifestPathProblem(std::string_view path) {
  if (path.empty()) return "empty path";
  if (!validUtf8(path)) return "not UTF-8";
  for (char c : path) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "control character";
    if (c == '\\') return "\"\\\" in a path (use \"/\")";
  }
  std::size_t start = 0;
  for (;;) {
    std::size_t end = path.find('/', start);
    std::string_view element =
        path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (element.empty() || element == "." || element == "..") {
      return "empty, \".\" or \"..\" element";
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return {};
}

Result<std::vector<ReleaseRow>> parseReleaseFile(std::string_view text) {
  std::vector<ReleaseRow> rows;
  int lineNo = 0;
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view line = trim(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++lineNo;
    if (line.empty() || line.front() == '#') continue;

    auto fail = [&](const std::string& why) {
      return Error{"release file line " + std::to_string(lineNo) + ": " + why};
    };
    std::string_view target = line;
    std::string_view source = line;
    if (std::size_t arrow = line.find("<-"); arrow != std::string_view::npos) {
      target = trim(line.substr(0, arrow));
      source = trim(line.substr(arrow + 2));
      if (source.find("<-") != std::string_view::npos) return fail("more than one \"<-\"");
    }
    for (std::string_view path : {target, source}) {
      if (std::string why = manifestPathProblem(path); !why.empty()) {
        return fail("bad path \"" + std::string(path) + "\": " + why);
      }
    }
    rows.push_back({std::string(target), std::string(source), lineNo});
  }
  if (rows.empty()) return Error{"release file lists no rows"};
  return rows;
}

}  // namespace vh::release
