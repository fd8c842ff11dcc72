// Lexical path operations in both systems' conventions.
#include "platform/path.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vh::platform {
namespace {

// Short names for the tables below. The style is passed to each call, so both conventions are
// tested on whichever system runs the tests.
constexpr PathStyle kPosix = PathStyle::Posix;
constexpr PathStyle kWindows = PathStyle::Windows;

// One input and its expected result, shared by the suites whose function takes a single path. The
// views point at string literals, which live as long as the program.
struct OneCase {
  PathStyle style;
  std::string_view in;
  std::string_view out;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OneCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const OneCase& c, std::ostream* os) {
  *os << (c.style == kPosix ? "posix " : "windows ") << '"' << c.in << '"';
}

// A class of its own for each function under test, because GoogleTest ties the instantiated tables
// to the suite name. OneCase alone couldn't keep the tables apart.
class CleanPathTest : public testing::TestWithParam<OneCase> {};

TEST_P(CleanPathTest, Cleans) {
  const OneCase& c = GetParam();
  // The second check below feeds the expected text back in, so each expected value in the tables
  // must itself be clean.
  EXPECT_EQ(cleanPath(c.style, c.in), c.out);
  // A clean path stays as it is.
  EXPECT_EQ(cleanPath(c.style, c.out), c.out);
}

// A ".." cancels the element before it, stays when a relative path has nothing left to cancel, and
// vanishes at the root. In "abc/def/../../../ghi/jkl/../../../mno" the first two cancel def and
// abc and the third stays; then jkl and ghi go, another ".." stays, and mno follows, giving
// "../../mno". An empty result is written as ".".
INSTANTIATE_TEST_SUITE_P(
    Posix, CleanPathTest,
    testing::Values(
        OneCase{kPosix, "", "."}, OneCase{kPosix, ".", "."}, OneCase{kPosix, "..", ".."},
        OneCase{kPosix, "../..", "../.."}, OneCase{kPosix, "a/../..", ".."},
        OneCase{kPosix, "/..", "/"}, OneCase{kPosix, "/../a", "/a"}, OneCase{kPosix, "/", "/"},
        OneCase{kPosix, "////", "/"}, OneCase{kPosix, "//a//b/", "/a/b"},
        OneCase{kPosix, "abc/", "abc"}, OneCase{kPosix, "./", "."}, OneCase{kPosix, "../", ".."},
        OneCase{kPosix, "abc/./def", "abc/def"}, OneCase{kPosix, "/./abc/def", "/abc/def"},
        OneCase{kPosix, "abc/.", "abc"}, OneCase{kPosix, "abc/def/ghi/../jkl", "abc/def/jkl"},
        OneCase{kPosix, "abc/def/../ghi/../jkl", "abc/jkl"}, OneCase{kPosix, "abc/def/../..", "."},
        OneCase{kPosix, "/abc/def/../../..", "/"},
        OneCase{kPosix, "abc/def/../../../ghi/jkl/../../../mno", "../../mno"},
        OneCase{kPosix, "abc/../../././../def", "../../def"}, OneCase{kPosix, "...", "..."},
        OneCase{kPosix, "a/.../..b/b..", "a/.../..b/b.."},
        // A backslash and a colon are ordinary characters here.
        OneCase{kPosix, "C:\\a\\..", "C:\\a\\.."}, OneCase{kPosix, "C:/a/../b", "C:/b"},
        OneCase{kPosix, "a/../b:/../../c", "../c"}));

INSTANTIATE_TEST_SUITE_P(
    Windows, CleanPathTest,
    testing::Values(
        OneCase{kWindows, "", "."}, OneCase{kWindows, ".", "."}, OneCase{kWindows, "..", ".."},
        OneCase{kWindows, "a/../..", ".."}, OneCase{kWindows, "/..", "\\"},
        OneCase{kWindows, "//a//b/", "\\\\a\\\\b"}, OneCase{kWindows, "a//b/", "a\\b"},
        OneCase{kWindows, "\\", "\\"}, OneCase{kWindows, "/", "\\"},
        OneCase{kWindows, "a/b\\c", "a\\b\\c"},
        // A drive alone is relative to that drive's current folder.
        OneCase{kWindows, "C:", "C:"}, OneCase{kWindows, "C:.", "C:"},
        OneCase{kWindows, "C:foo\\..", "C:"}, OneCase{kWindows, "C:foo\\..\\..", "C:.."},
        OneCase{kWindows, "C:\\", "C:\\"}, OneCase{kWindows, "C:/", "C:\\"},
        OneCase{kWindows, "C:\\\\", "C:\\"}, OneCase{kWindows, "C:/a/b", "C:\\a\\b"},
        OneCase{kWindows, "c:\\abc\\def\\..\\..", "c:\\"},
        OneCase{kWindows, "c:\\..\\abc", "c:\\abc"}, OneCase{kWindows, "c:..\\abc", "c:..\\abc"},
        OneCase{kWindows, "c:abc\\..\\..\\.\\.\\..\\def", "c:..\\..\\def"},
        OneCase{kWindows, "c:\\b:\\..\\..\\..\\d", "c:\\d"},
        // A UNC share is one volume that ".." can't climb out of.
        OneCase{kWindows, "\\\\host\\share", "\\\\host\\share"},
        OneCase{kWindows, "\\\\host\\share\\", "\\\\host\\share\\"},
        OneCase{kWindows, "\\\\host\\share\\x\\..", "\\\\host\\share\\"},
        OneCase{kWindows, "//host/share/foo/../baz", "\\\\host\\share\\baz"},
        OneCase{kWindows, "\\\\host\\share\\foo\\..\\..\\..\\bar", "\\\\host\\share\\bar"},
        OneCase{kWindows, "\\\\i\\..\\c$", "\\\\i\\..\\c$"}, OneCase{kWindows, "//abc", "\\\\abc"},
        OneCase{kWindows, "///abc", "\\\\\\abc"},
        // Device paths keep their first element as part of the volume.
        OneCase{kWindows, "\\\\?\\C:\\", "\\\\?\\C:\\"},
        OneCase{kWindows, "\\\\?\\C:\\a\\..", "\\\\?\\C:\\"},
        OneCase{kWindows, "\\\\.\\C:\\a\\..\\..\\..\\bar", "\\\\.\\C:\\bar"},
        OneCase{kWindows, "\\\\.\\C:\\\\\\\\a", "\\\\.\\C:\\a"},
        OneCase{kWindows, "\\\\.\\UNC\\host\\share\\a\\..", "\\\\.\\UNC\\host\\share\\"},
        // Cleaning never turns a relative path into a drive or device path.
        OneCase{kWindows, "a/../c:", ".\\c:"}, OneCase{kWindows, "a\\..\\c:\\a", ".\\c:\\a"},
        OneCase{kWindows, ".\\c:", ".\\c:"}, OneCase{kWindows, "a/../../c:", "..\\c:"},
        OneCase{kWindows, "foo:bar", "foo:bar"}, OneCase{kWindows, "/a/../?\?/a", "\\.\\??\\a"}));

// A base, a name to append and the expected path. The result is expected to be clean, not just the
// two texts glued together.
struct JoinCase {
  PathStyle style;
  std::string_view base;
  std::string_view name;
  std::string_view out;
};

// Shows both parts on failure, since the expected result alone wouldn't tell which pair was
// joined.
void PrintTo(const JoinCase& c, std::ostream* os) {
  *os << (c.style == kPosix ? "posix " : "windows ") << '"' << c.base << "\" + \"" << c.name << '"';
}

class JoinPathTest : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinPathTest, Joins) {
  const JoinCase& c = GetParam();
  EXPECT_EQ(joinPath(c.style, c.base, c.name), c.out);
}

// An empty part adds no separator: "" with "b" gives "b", not "/b", and two empty parts give ""
// where cleanPath would give ".". A leading slash in the name doesn't make it replace the base, so
// "a/" with "/b" gives "a/b". The name can still climb out: "a" with "../../b" gives "../b".
INSTANTIATE_TEST_SUITE_P(
    Posix, JoinPathTest,
    testing::Values(JoinCase{kPosix, "", "", ""}, JoinCase{kPosix, "a", "", "a"},
                    JoinCase{kPosix, "", "b", "b"}, JoinCase{kPosix, "", ".", "."},
                    JoinCase{kPosix, "a", "b", "a/b"}, JoinCase{kPosix, "a/", "b", "a/b"},
                    JoinCase{kPosix, "a/", "/b", "a/b"}, JoinCase{kPosix, "/", "b", "/b"},
                    JoinCase{kPosix, "/", "", "/"}, JoinCase{kPosix, ".", "VH.EXE", "VH.EXE"},
                    JoinCase{kPosix, "/game/./x/..", "DATA", "/game/DATA"},
                    JoinCase{kPosix, "a", "../../b", "../b"}, JoinCase{kPosix, "C:", "x", "C:/x"}));

// A bare drive gets no separator, because "C:x" is relative to the drive's current folder and
// "C:\x" is not. Joining must not create a share path by accident: "\" with "\\a\b" gives "\a\b".
// In "a:\b\c" with "x\..\y:\..\..\z", x and y: are cancelled, the last ".." removes c, and
// "a:\b\z" remains.
INSTANTIATE_TEST_SUITE_P(
    Windows, JoinPathTest,
    testing::Values(
        JoinCase{kWindows, "", "", ""}, JoinCase{kWindows, "directory", "file", "directory\\file"},
        JoinCase{kWindows, "C:\\Windows\\", "System32", "C:\\Windows\\System32"},
        JoinCase{kWindows, "C:\\Windows\\", "", "C:\\Windows"},
        JoinCase{kWindows, "C:\\", "Windows", "C:\\Windows"}, JoinCase{kWindows, "C:", "x", "C:x"},
        JoinCase{kWindows, "C:", "a\\b", "C:a\\b"}, JoinCase{kWindows, "C:", "\\a", "C:\\a"},
        JoinCase{kWindows, "C:", "", "C:"}, JoinCase{kWindows, "C:.", "a", "C:a"},
        JoinCase{kWindows, "C:a", "b", "C:a\\b"},
        JoinCase{kWindows, "\\\\host\\share", "foo", "\\\\host\\share\\foo"},
        JoinCase{kWindows, "//host/share", "foo/bar", "\\\\host\\share\\foo\\bar"},
        JoinCase{kWindows, "\\", "", "\\"}, JoinCase{kWindows, "\\", "a", "\\a"},
        JoinCase{kWindows, "\\\\", "a", "\\\\a"}, JoinCase{kWindows, "//", "a", "\\\\a"},
        JoinCase{kWindows, "\\", "\\\\a\\b", "\\a\\b"},
        JoinCase{kWindows, "a:\\b\\c", "x\\..\\y:\\..\\..\\z", "a:\\b\\z"},
        JoinCase{kWindows, "\\", "??\\a", "\\.\\??\\a"},
        JoinCase{kWindows, "D:\\Games\\Varnholt", "vh.exe", "D:\\Games\\Varnholt\\vh.exe"}));

// Uses the same table type as the cleaning tests, with the containing folder as the expected text.
class DirPartTest : public testing::TestWithParam<OneCase> {};

TEST_P(DirPartTest, DropsTheLastElement) {
  const OneCase& c = GetParam();
  EXPECT_EQ(dirPart(c.style, c.in), c.out);
}

// The text after the last separator is dropped and the rest is cleaned. That is why "x/" gives
// "x": what follows its slash is empty. "a//b/../c/d" loses d and then cleans to "a/c". With no
// separator the answer is ".", also for a Windows path, whose backslashes are ordinary characters
// here.
INSTANTIATE_TEST_SUITE_P(
    Posix, DirPartTest,
    testing::Values(OneCase{kPosix, "", "."}, OneCase{kPosix, ".", "."}, OneCase{kPosix, "..", "."},
                    OneCase{kPosix, "/.", "/"}, OneCase{kPosix, "/", "/"},
                    OneCase{kPosix, "////", "/"}, OneCase{kPosix, "/foo", "/"},
                    OneCase{kPosix, "x/", "x"}, OneCase{kPosix, "abc", "."},
                    OneCase{kPosix, "abc/def", "abc"}, OneCase{kPosix, "a/b/.x", "a/b"},
                    OneCase{kPosix, "a//b/../c/d", "a/c"},
                    OneCase{kPosix, "/opt/vh/VH-Multilingual-Patch", "/opt/vh"},
                    OneCase{kPosix, "C:\\VH-Multilingual-Patch.exe", "."}));

// The volume is never dropped, so "C:x" gives "C:" and not ".". A root keeps its backslash: "C:\"
// names the top of the drive, while "C:" alone would mean its current folder. The folder of
// "\\host\share\a" likewise keeps the trailing backslash.
INSTANTIATE_TEST_SUITE_P(
    Windows, DirPartTest,
    testing::Values(OneCase{kWindows, "", "."}, OneCase{kWindows, "abc", "."},
                    OneCase{kWindows, "/foo", "\\"}, OneCase{kWindows, "a/b/c", "a\\b"},
                    OneCase{kWindows, "C:\\VH-Multilingual-Patch.exe", "C:\\"},
                    OneCase{kWindows, "C:/VH-Multilingual-Patch.exe", "C:\\"},
                    OneCase{kWindows, "C:\\Games\\Varnholt\\VH-Multilingual-Patch.exe",
                            "C:\\Games\\Varnholt"},
                    OneCase{kWindows, "C:\\", "C:\\"}, OneCase{kWindows, "C:", "C:"},
                    OneCase{kWindows, "C:x", "C:"}, OneCase{kWindows, "c:a\\b", "c:a"},
                    OneCase{kWindows, "c:a\\b\\c", "c:a\\b"},
                    OneCase{kWindows, "\\\\host\\share", "\\\\host\\share"},
                    OneCase{kWindows, "\\\\host\\share\\", "\\\\host\\share\\"},
                    OneCase{kWindows, "\\\\host\\share\\a", "\\\\host\\share\\"},
                    OneCase{kWindows, "//host/share/a/b", "\\\\host\\share\\a"},
                    OneCase{kWindows, "\\\\?\\C:\\VH-Multilingual-Patch.exe", "\\\\?\\C:\\"},
                    OneCase{kWindows, "\\\\\\\\", "\\\\\\\\"}));

// The counterpart of the folder tests, but the two results don't always join back to the input:
// "x/" has the folder "x" and also the last element "x".
class LastElementTest : public testing::TestWithParam<OneCase> {};

TEST_P(LastElementTest, TakesTheLastElement) {
  const OneCase& c = GetParam();
  EXPECT_EQ(lastElement(c.style, c.in), c.out);
}

// Trailing slashes are ignored, so "a/b/c.x//" gives "c.x". Nothing is resolved: "/." gives "."
// and ".." stays. A path of slashes alone gives a single one, and an empty path gives ".".
INSTANTIATE_TEST_SUITE_P(Posix, LastElementTest,
                         testing::Values(OneCase{kPosix, "", "."}, OneCase{kPosix, ".", "."},
                                         OneCase{kPosix, "..", ".."}, OneCase{kPosix, "/.", "."},
                                         OneCase{kPosix, "/", "/"}, OneCase{kPosix, "////", "/"},
                                         OneCase{kPosix, "x/", "x"},
                                         OneCase{kPosix, "abc/def", "def"},
                                         OneCase{kPosix, "a/b/c.x//", "c.x"},
                                         OneCase{kPosix, "a\\b", "a\\b"}));

// The volume is removed before the last element is taken. When nothing else is left, as with "C:"
// or a bare share, the answer is a backslash, so callers can't take every result for a file name.
// "c:." still has an element and gives ".".
INSTANTIATE_TEST_SUITE_P(
    Windows, LastElementTest,
    testing::Values(
        OneCase{kWindows, "", "."}, OneCase{kWindows, "/", "\\"}, OneCase{kWindows, "a/b", "b"},
        OneCase{kWindows, "a\\b\\", "b"}, OneCase{kWindows, "c:\\", "\\"},
        OneCase{kWindows, "C:", "\\"}, OneCase{kWindows, "c:.", "."}, OneCase{kWindows, "c:x", "x"},
        OneCase{kWindows, "c:\\a\\b", "b"}, OneCase{kWindows, "c:a\\b\\c", "c"},
        OneCase{kWindows, "\\\\host\\share", "\\"}, OneCase{kWindows, "\\\\host\\share\\", "\\"},
        OneCase{kWindows, "\\\\host\\share\\a", "a"},
        OneCase{kWindows, "C:\\VH-Multilingual-Patch.exe", "VH-Multilingual-Patch.exe"}));

// This conversion is tested apart from cleaning because it must leave the shape of the path alone.
class FromSlashTest : public testing::TestWithParam<OneCase> {};

TEST_P(FromSlashTest, UsesTheSystemSeparator) {
  const OneCase& c = GetParam();
  EXPECT_EQ(fromSlash(c.style, c.in), c.out);
}

// Separators are swapped one for one and nothing else changes: the doubled slash, the dots and a
// trailing slash all survive. An empty path stays empty instead of becoming ".". In the POSIX
// style the text comes back as it was, backslash included.
INSTANTIATE_TEST_SUITE_P(Both, FromSlashTest,
                         testing::Values(OneCase{kPosix, "", ""},
                                         OneCase{kPosix, "a/b\\c/", "a/b\\c/"},
                                         OneCase{kWindows, "", ""},
                                         OneCase{kWindows, "a/b\\c/", "a\\b\\c\\"},
                                         OneCase{kWindows, "VH-Multilingual-Docs/MANUAL.txt",
                                                 "VH-Multilingual-Docs\\MANUAL.txt"},
                                         OneCase{kWindows, "//x/./..", "\\\\x\\.\\.."}));

}  // namespace
}  // namespace vh::platform
