// Windows command lines: each argument must come back whole from the C
// runtime's splitting, whatever spaces, quotes and backslashes it holds.
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vh::platform {
namespace {

TEST(WindowsCommandLine, QuotesAsTheRuntimeSplits) {
  struct Case {
    std::string arg;
    std::string written;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"", "\"\""},
      {"two words", "\"two words\""},
      {"tab\there", "\"tab\there\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      // Backslashes are themselves unless a quote follows them.
      {"C:\\Games\\VH", "C:\\Games\\VH"},
      {"C:\\My Games\\", "\"C:\\My Games\\\\\""},
      {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},
      {"Z:\\tmp\\vh-release-x\\game", "Z:\\tmp\\vh-release-x\\game"},
      {"caf\xc3\xa9 \xe6\x97\xa5", "\"caf\xc3\xa9 \xe6\x97\xa5\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    EXPECT_EQ(windowsCommandLine({"C:\\Program Files\\vh.exe", c.arg}),
              "\"C:\\Program Files\\vh.exe\" " + c.written);
  }
  EXPECT_EQ(windowsCommandLine({"wine64", "a", "b c"}), "\"wine64\" a \"b c\"");
}

}  // namespace
}  // namespace vh::platform
