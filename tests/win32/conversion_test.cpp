// UTF-8 <-> UTF-16, the API form of paths, and system messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/win32/api_path.h"
#include "platform/win32/system_message.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace vh::platform::win32 {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;

// The two arrays run in parallel: entry i of one is entry i of the other in the second encoding,
// and a failure prints that index. The last pair holds U+1D11E, which lies above U+FFFF: four
// bytes in UTF-8, but two wchar_t units on Windows, D834 DD1E.
TEST(WideTest, RoundTripsEveryPlane) {
  const std::string texts[] = {"", "VH.EXE",
                               "V\xC3\xA1rnholt \xC3\x9Cn\xC3\xAF"
                               "code",
                               "\xE2\x82\xAC \xF0\x9D\x84\x9E \xE4\xB8\xAD"};
  const std::wstring wide[] = {L"", L"VH.EXE", L"V\u00E1rnholt \u00DCn\u00EFcode",
                               L"\u20AC \U0001D11E \u4E2D"};
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    EXPECT_EQ(toWide(texts[i]), wide[i]) << i;
    EXPECT_EQ(toUtf8(wide[i]), texts[i]) << i;
  }
}

TEST(WideTest, InvalidInputBecomesReplacementCharacter) {
  // The byte FF occurs nowhere in valid UTF-8, so it alone becomes U+FFFD and its neighbours stay.
  EXPECT_EQ(toWide("a\xFFz"), L"a\uFFFDz");
  EXPECT_EQ(toUtf8(std::wstring(L"a") + wchar_t(0xD800) + L"z"), "a\xEF\xBF\xBDz");
}

TEST(WideTest, LongTextsConvertWhole) {
  std::string text;
  for (int i = 0; i < (1 << 23); ++i) text += "\xC3\xA9";  // 16 MiB of two-byte letters
  text += "\xF0\x9D\x84\x9E";
  const std::wstring wide = toWide(text);
  // Each two-byte letter becomes one unit and the last character a surrogate pair: 8388608 + 2
  // units.
  ASSERT_EQ(wide.size(), (std::size_t{1} << 23) + 2);
  EXPECT_EQ(toUtf8(wide), text);
}

// Windows does not normalise a path that starts with "\\?\", so slashes, "." and ".." have to be
// resolved before the prefix goes on. A path that already has it must come back untouched, even
// with a "." part inside.
TEST(ApiPathTest, AbsolutePathsGetTheVerbatimPrefix) {
  struct Case {
    std::string in;
    std::wstring out;
  };
  const Case cases[] = {
      {"C:\\Games\\Varnholt\\VH.EXE", L"\\\\?\\C:\\Games\\Varnholt\\VH.EXE"},
      {"C:/Games/./Varnholt/../VH.EXE", L"\\\\?\\C:\\Games\\VH.EXE"},
      {"C:\\", L"\\\\?\\C:\\"},
      {"\\\\server\\share\\VH.EXE", L"\\\\?\\UNC\\server\\share\\VH.EXE"},
      {"//server/share/VH.EXE", L"\\\\?\\UNC\\server\\share\\VH.EXE"},
      {"\\\\?\\C:\\kept\\.\\as is", L"\\\\?\\C:\\kept\\.\\as is"},
      {"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(apiPath(c.in), c.out) << c.in;
}

TEST(ApiPathTest, RelativePathIsResolvedAgainstCurrentFolder) {
  wchar_t current[MAX_PATH];
  const DWORD len = GetCurrentDirectoryW(MAX_PATH, current);
  ASSERT_GT(len, 0u);
  std::wstring expected = L"\\\\?\\" + std::wstring(current, len);
  // A drive's root such as "C:\" already ends in a backslash; other folders do not.
  if (expected.back() != L'\\') expected += L'\\';
  EXPECT_EQ(apiPath("sub/VH.EXE"), expected + L"sub\\VH.EXE");
}

TEST(ApiPathTest, DisplayPathDropsVerbatimPrefix) {
  EXPECT_EQ(displayPath(L"\\\\?\\C:\\Games\\p.exe"), "C:\\Games\\p.exe");
  // The UNC form loses "\\?\UNC\" and gets back the two backslashes that open a share's path.
  EXPECT_EQ(displayPath(L"\\\\?\\UNC\\host\\share\\p.exe"), "\\\\host\\share\\p.exe");
  EXPECT_EQ(displayPath(L"C:\\V\u00E1rnholt\\p.exe"), "C:\\V\xC3\xA1rnholt\\p.exe");
}

TEST(SystemMessageTest, HasNoClosingLineBreak) {
  for (const DWORD code : {DWORD{ERROR_FILE_NOT_FOUND}, DWORD{ERROR_ACCESS_DENIED},
                           DWORD{ERROR_DISK_FULL}, DWORD{ERROR_DIR_NOT_EMPTY}}) {
    const std::string text = systemMessage(code);
    // This has to stop the test: back() on an empty string is undefined.
    ASSERT_FALSE(text.empty()) << code;
    EXPECT_NE(text.back(), '\n') << code;
    EXPECT_NE(text.back(), '\r') << code;
  }
  // Nothing is claimed about the text for this code except its end, and EndsWith, unlike back(),
  // also accepts an empty text.
  EXPECT_THAT(systemMessage(0xDEADBEEF), ::testing::Not(EndsWith("\n")));
}

TEST(SystemMessageTest, PathErrorJoinsOperationPathAndMessage) {
  const Error error = pathError("open", "C:\\V\xC3\xA1rnholt\\VH.EXE", ERROR_FILE_NOT_FOUND);
  // The expected text takes its last part from systemMessage(), so the test does not depend on the
  // system's wording or language.
  EXPECT_EQ(error.text, "open C:\\V\xC3\xA1rnholt\\VH.EXE: " + systemMessage(ERROR_FILE_NOT_FOUND));
  EXPECT_THAT(error.text, StartsWith("open C:\\V\xC3\xA1rnholt\\VH.EXE: "));
}

}  // namespace
}  // namespace vh::platform::win32
