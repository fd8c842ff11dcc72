// Executable path, environment, SHA-256 and the host's path style.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace vh::platform {
namespace {

using ::testing::EndsWith;

// The digest in hexadecimal, or the error's text.
std::string hex(const Result<std::array<std::uint8_t, 32>>& digest) {
  if (!digest) return digest.text();
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t b : *digest) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

TEST(Sha256Test, KnownVectors) {
  struct Case {
    std::string input;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex(sha256(asBytes(c.input))), c.digest) << c.input.substr(0, 10);
  }
}

// CNG is loaded at run time from the system folder (not by the import table,
// which would look in the program's folder first).
TEST(Sha256Test, CngComesFromTheSystemFolder) {
  ASSERT_TRUE(sha256(asBytes("abc")).ok());
  const HMODULE module = GetModuleHandleW(L"bcrypt.dll");
  ASSERT_NE(module, nullptr);
  wchar_t loaded[MAX_PATH + 1];
  wchar_t system[MAX_PATH + 1];
  ASSERT_GT(GetModuleFileNameW(module, loaded, MAX_PATH + 1), 0u);
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH + 1), 0u);
  const std::wstring expected = std::wstring(system) + L"\\bcrypt.dll";
  EXPECT_EQ(CompareStringOrdinal(loaded, -1, expected.c_str(), -1, TRUE), CSTR_EQUAL)
      << win32::toUtf8(loaded);
}

TEST(ProcessTest, ExecutablePathIsThisTestProgram) {
  Result<std::string> path = executablePath();
  ASSERT_TRUE(path.ok()) << path.text();
  EXPECT_THAT(*path, EndsWith("vh_win32_platform_test.exe"));
  EXPECT_EQ(path->substr(1, 2), ":\\");
}

// Names are looked up as Windows looks them up: without regard to case.
TEST(ProcessTest, GetEnvIgnoresLetterCaseAndTellsEmptyFromUnset) {
  ASSERT_TRUE(SetEnvironmentVariableW(L"VhTest_Var", L"v\u00E4lue"));
  EXPECT_EQ(getEnv("VHTEST_VAR"), "v\xC3\xA4lue");
  EXPECT_EQ(getEnv("vhtest_var"), "v\xC3\xA4lue");

  ASSERT_TRUE(SetEnvironmentVariableW(L"VHTEST_EMPTY", L""));
  EXPECT_EQ(getEnv("VHTEST_EMPTY"), "");

  ASSERT_TRUE(SetEnvironmentVariableW(L"VHTEST_VAR", nullptr));
  EXPECT_EQ(getEnv("VHTEST_VAR"), std::nullopt);

  const std::wstring longValue(3000, L'x');
  ASSERT_TRUE(SetEnvironmentVariableW(L"VHTEST_LONG", longValue.c_str()));
  EXPECT_EQ(getEnv("VHTEST_LONG"), std::string(3000, 'x'));
}

TEST(ProcessTest, HostUsesWindowsPaths) { EXPECT_EQ(hostPathStyle(), PathStyle::Windows); }

}  // namespace
}  // namespace vh::platform
