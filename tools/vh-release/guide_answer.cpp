/*
 * Cleans what a user typed or dropped into a path, and in the other direction turns arguments into
 * one line for a shell. Both work on text alone and don't ask whether a path exists.
 */
#include "guide_answer.h"

#include "text/text.h"

namespace vh::release {
namespace {

bool needsQuotes(std::string_view arg) {
  if (arg.empty()) return true;
  for (char c : arg) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as plain, so the letters of a UTF-8 name don't force quotes.
    const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= 'a' && byte <= 'z') || byte >= 0x80 ||
                       std::string_view("_-./:\\+@%").find(c) != std::string_view::npos;
    if (!plain) return true;
  }
  return false;
}

std::string quoted(platform::PathStyle style, std::string_view arg) {
  if (!needsQuotes(arg)) return std::string(arg);
  const char quote = style == platform::PathStyle::Windows ? '"' : '\'';
  std::string out(1, quote);
  for (char c : arg) {
    // Only a POSIX path can hold its quote: closed, escaped and opened again.
    if (c == quote) out.append("'\\'");
    // After the three characters above, this adds the quote that opens the text again: it's
    // becomes 'it'\''s'.
    out.push_back(c);
  }
  out.push_back(quote);
  return out;
}

}  // namespace

std::string cleanAnswer(std::string_view line) {
  std::string_view answer = text::trimSpace(line);
  // The length test keeps a lone quote from serving as both ends. One matching pair is taken off.
  if (answer.size() >= 2 && (answer.front() == '"' || answer.front() == '\'') &&
      answer.back() == answer.front()) {
    answer = text::trimSpace(answer.substr(1, answer.size() - 2));
  }
  return std::string(answer);
}

std::string commandLine(platform::PathStyle style, const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& arg : argv) {
    if (!line.empty()) line.push_back(' ');
    line += quoted(style, arg);
  }
  return line;
}

}  // namespace vh::release
