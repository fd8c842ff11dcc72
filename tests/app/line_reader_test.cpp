/*
 * Feeds fixed text through a LineReader until it gives no more lines, and checks that each line
 * keeps its ending and that the split doesn't depend on how the input arrives.
 */
#include "app/line_reader.h"

#include <gtest/gtest.h>

#include "string_console.h"

namespace vh {
namespace {

std::vector<std::string> readAll(const std::string& input, std::size_t chunk) {
  test::StringConsole console(input, chunk);
  LineReader reader(console);
  std::vector<std::string> lines;
  while (auto line = reader.readLine()) lines.push_back(*line);
  return lines;
}

TEST(LineReader, KeepsBytesPastALineForTheNextRead) {
  const std::string longLine(5000, 'x');
  struct Case {
    std::string input;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"\n", {"\n"}},
      {"R\r\n\n", {"R\r\n", "\n"}},
      {"first\nsecond\nlast without end", {"first\n", "second\n", "last without end"}},
      {longLine + "\nnext\n", {longLine + "\n", "next\n"}},
  };
  for (const Case& c : cases) {
    // One byte a read spreads lines over many reads, three can split "\r\n", and the last size
    // exceeds every input.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
      SCOPED_TRACE(c.input.substr(0, 20) + " in chunks of " + std::to_string(chunk));
      EXPECT_EQ(readAll(c.input, chunk), c.lines);
    }
  }
}

}  // namespace
}  // namespace vh
