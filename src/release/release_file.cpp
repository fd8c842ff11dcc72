/*
 * Turns release file text into rows, stopping at the first line that fails. Both sides of a row go
 * through the same path check that the drafting code uses, so drafted and parsed paths obey one
 * rule. Paths are judged by their text alone; the disk is not consulted.
 */
#include "release/release_file.h"

#include "text/text.h"

namespace vh::release {
namespace {

std::string_view trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string manifestPathProblem(std::string_view path) {
  if (path.empty()) return "empty path";
  if (!text::isValidUtf8(path)) return "not UTF-8";
  for (char c : path) {
    // The cast keeps UTF-8 bytes of 0x80 and above, negative where char is signed, from counting
    // as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "control character";
    if (c == '\\') return "\"\\\" in a path (use \"/\")";
  }
  // "/a", "a//b" and "a/" each yield an empty element, so absolute paths and trailing slashes are
  // refused here too.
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
    // On a last line without a newline, nl + 1 would wrap to 0 and the loop would never end.
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++lineNo;
    if (line.empty() || line.front() == '#') continue;

    auto fail = [&](const std::string& why) {
      return Error{"release file line " + std::to_string(lineNo) + ": " + why};
    };
    // Without an arrow both stay the whole line, which makes the row in-place.
    std::string_view target = line;
    std::string_view source = line;
    if (std::size_t arrow = line.find("<-"); arrow != std::string_view::npos) {
      target = trim(line.substr(0, arrow));
      source = trim(line.substr(arrow + 2));
      if (source.find("<-") != std::string_view::npos) return fail("more than one \"<-\"");
    }
    // "a <-" leaves an empty source, refused here as an empty path.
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
