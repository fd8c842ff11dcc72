// The console when standard input and output are pipes, as when the program
// is run by another one: bytes pass unchanged, and a closed pipe ends input.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/win32/windows_api.h"

namespace vh::platform {
namespace {

// A pipe that stands in for one standard handle during a test.
class StdHandleSwap {
 public:
  StdHandleSwap(DWORD which, HANDLE replacement) : which_(which), saved_(GetStdHandle(which)) {
    SetStdHandle(which_, replacement);
  }
  StdHandleSwap(const StdHandleSwap&) = delete;
  StdHandleSwap& operator=(const StdHandleSwap&) = delete;
  ~StdHandleSwap() { SetStdHandle(which_, saved_); }

 private:
  DWORD which_;
  HANDLE saved_;
};

TEST(ConsoleTest, WriteToPipePassesUtf8BytesUnchanged) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 16));
  const std::string text =
      "Game folder: C:\\V\xC3\xA1rnholt \xC3\x9Cn\xC3\xAF"
      "code\n\n";
  {
    StdHandleSwap swap(STD_OUTPUT_HANDLE, writeEnd);
    realConsole().write(text.substr(0, 15));
    realConsole().write(text.substr(15));
  }
  CloseHandle(writeEnd);
  std::string got(256, '\0');
  DWORD n = 0;
  ASSERT_TRUE(ReadFile(readEnd, got.data(), static_cast<DWORD>(got.size()), &n, nullptr));
  CloseHandle(readEnd);
  got.resize(n);
  EXPECT_EQ(got, text);
}

TEST(ConsoleTest, ReadFromPipeGivesBytesThenEndOfInput) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 16));
  const std::string typed = " r \r\n\xC3\xA9";
  DWORD written = 0;
  ASSERT_TRUE(
      WriteFile(writeEnd, typed.data(), static_cast<DWORD>(typed.size()), &written, nullptr));
  CloseHandle(writeEnd);
  std::string got;
  {
    StdHandleSwap swap(STD_INPUT_HANDLE, readEnd);
    char buffer[4];
    for (;;) {
      const std::size_t n = realConsole().read(buffer, sizeof buffer);
      if (n == 0) break;
      got.append(buffer, n);
    }
    EXPECT_EQ(realConsole().read(buffer, sizeof buffer), 0u);
  }
  CloseHandle(readEnd);
  EXPECT_EQ(got, typed);
}

}  // namespace
}  // namespace vh::platform
