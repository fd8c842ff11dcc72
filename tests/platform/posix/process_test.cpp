// Digests, the process's own path and environment, and the console.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/path.h"
#include "platform/platform.h"
#include "temp_dir.h"

namespace vh::platform {
namespace {

// The digest in hexadecimal, or the error's text.
std::string hex(const Result<std::array<std::uint8_t, 32>>& digest) {
  if (!digest) return digest.text();
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const std::uint8_t b : *digest) {
    // The high half goes first, so the byte 0xe3 becomes "e3".
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

TEST(Sha256Test, MatchesTheStandardVectors) {
  EXPECT_EQ(hex(sha256({})), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex(sha256(asBytes("abc"))),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // These 56 bytes plus at least 9 of padding exceed one 64-byte block, so the padding runs into a
  // second one.
  EXPECT_EQ(hex(sha256(asBytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"))),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // A million bytes are exactly 15625 blocks of 64, which leaves the padding a block of its own.
  EXPECT_EQ(hex(sha256(asBytes(std::string(1000000, 'a')))),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(ExecutablePathTest, NamesThisTestProgram) {
  const auto path = executablePath();
  ASSERT_TRUE(path.ok()) << path.text();
  EXPECT_EQ(path->front(), '/');
  EXPECT_EQ(lastElement(*path), "platform_test");
}

TEST(GetEnvTest, LooksNamesUpWithTheirCase) {
  ASSERT_EQ(::setenv("VH_PLATFORM_TEST_VALUE", "1 ü", 1), 0);
  ASSERT_EQ(::setenv("VH_PLATFORM_TEST_EMPTY", "", 1), 0);
  EXPECT_EQ(getEnv("VH_PLATFORM_TEST_VALUE"), "1 ü");
  // A variable set to nothing is still set: it gives an empty string, and only an unset one gives
  // nullopt.
  EXPECT_EQ(getEnv("VH_PLATFORM_TEST_EMPTY"), "");
  EXPECT_EQ(getEnv("vh_platform_test_value"), std::nullopt);
  EXPECT_EQ(getEnv("VH_PLATFORM_TEST_UNSET"), std::nullopt);
  ::unsetenv("VH_PLATFORM_TEST_VALUE");
  ::unsetenv("VH_PLATFORM_TEST_EMPTY");
}

// Points one of the standard descriptors at another file for a while.
class Redirect {
 public:
  // The old descriptor is duplicated before dup2 replaces it, so the destructor can put it back.
  // `to` stays the caller's, who may close it at once because `fd` then keeps the file open.
  Redirect(int fd, int to) : fd_(fd), saved_(::dup(fd)) { ::dup2(to, fd); }
  ~Redirect() {
    ::dup2(saved_, fd_);
    ::close(saved_);
  }

 private:
  int fd_;
  int saved_;
};

using ConsoleTest = TempDirTest;

TEST_F(ConsoleTest, WritesBytesAsTheyAre) {
  const int out = ::open(path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(out, 0);
  {
    // The block ends the redirection before the checks, so the test framework's own output does
    // not land in the file.
    Redirect redirect(STDOUT_FILENO, out);
    realConsole().write("Game folder: /jogos/Varnholt \xC3\xA9\n");
    realConsole().write("");
    realConsole().write(std::string(100000, 'x'));
  }
  ::close(out);
  EXPECT_EQ(content("out"), "Game folder: /jogos/Varnholt \xC3\xA9\n" + std::string(100000, 'x'));
}

TEST_F(ConsoleTest, ReadsInputUntilItsEnd) {
  put("in", "r\r\nrest");
  const int in = ::open(path("in").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(in, 0);
  Redirect redirect(STDIN_FILENO, in);
  ::close(in);
  // Smaller than the 7 bytes of input, so the reads give 4, then 3, then 0, and the carriage
  // return must come through unchanged.
  char buffer[4];
  ASSERT_EQ(realConsole().read(buffer, sizeof buffer), 4u);
  EXPECT_EQ(std::string(buffer, 4), "r\r\nr");
  ASSERT_EQ(realConsole().read(buffer, sizeof buffer), 3u);
  EXPECT_EQ(std::string(buffer, 3), "est");
  EXPECT_EQ(realConsole().read(buffer, sizeof buffer), 0u);
}

TEST(ConsoleErrorTest, ReadErrorCountsAsTheEnd) {
  // Opened for writing only, so that reading it is an error; opened for reading, it would give an
  // ordinary end of input and prove nothing about errors.
  const int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(out, 0);
  Redirect redirect(STDIN_FILENO, out);
  ::close(out);
  char buffer[8];
  EXPECT_EQ(realConsole().read(buffer, sizeof buffer), 0u);
}

}  // namespace
}  // namespace vh::platform
