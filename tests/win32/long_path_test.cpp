// Paths longer than the classic 260-character limit, through nested folders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/win32/api_path.h"
#include "temp_folder.h"

namespace vh::platform::win32 {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

using LongPathTest = TempFolderTest;

// Five folders of 60 characters each: well past 259 characters in all.
std::string nested(const std::string& base, char separator) {
  std::string path = base;
  // The std::string keeps the loop to the five letters; looping over the literal itself would also
  // visit its closing zero.
  for (char letter : std::string("VWXYZ")) {
    path += separator;
    // Each step adds a separator, 59 letters and a two-byte letter: 61 UTF-16 units but 62 bytes.
    // Five steps add 305 units, while each single name stays well below the 255 that a file system
    // usually allows. The result has no closing separator.
    path += std::string(59, letter) + "\xC3\xA9";
  }
  return path;
}

TEST_F(LongPathTest, WholeLifeOfAFileDeepInside) {
  // Both passes use the same folder names in the same dir_, so the second one relies on the first
  // having removed everything. With "/" the path also needs its separators converted, since
  // Windows takes a slash literally after "\\?\".
  for (const char separator : {'\\', '/'}) {
    SCOPED_TRACE(std::string("separator ") + separator);
    const std::string deep = nested(dir_, separator);
    const std::string file = deep + separator + "VH.EXE";
    // size() counts bytes: 310 from nested() and 7 for the separator and name give 317, before the
    // length of dir_.
    ASSERT_GT(file.size(), 300u);

    const Status made = fs().makeDirs(deep);
    ASSERT_TRUE(made.ok()) << made.text();
    const Status written = fs().writeFile(file, asBytes("content"), {.exclusive = true});
    ASSERT_TRUE(written.ok()) << written.text();
    Result<Bytes> data = fs().readFile(file);
    ASSERT_TRUE(data.ok()) << data.text();
    EXPECT_EQ(asText(*data), "content");
    Result<std::vector<std::string>> names = fs().listDir(deep);
    ASSERT_TRUE(names.ok()) << names.text();
    EXPECT_THAT(*names, ElementsAre("VH.EXE"));

    const Status renamed = fs().rename(file, file + ".vhtmp");
    ASSERT_TRUE(renamed.ok()) << renamed.text();
    const Status removed = fs().remove(file + ".vhtmp");
    ASSERT_TRUE(removed.ok()) << removed.text();
    // This takes only the innermost folder, empty by now; the four above it are left for
    // removeTree().
    const Status folder = fs().remove(deep);
    ASSERT_TRUE(folder.ok()) << folder.text();
    // The name repeats the first folder that nested() makes and has to change along with it.
    const Status tree = fs().removeTree(dir_ + separator + std::string(59, 'V') + "\xC3\xA9");
    ASSERT_TRUE(tree.ok()) << tree.text();
    Result<std::vector<std::string>> left = fs().listDir(dir_);
    ASSERT_TRUE(left.ok()) << left.text();
    EXPECT_TRUE(left->empty());
  }
}

TEST_F(LongPathTest, RemoveTreeOfDeepReadOnlyFile) {
  const std::string deep = nested(dir_, '\\');
  ASSERT_TRUE(fs().makeDirs(deep).ok());
  const std::string file = deep + "\\locked";
  ASSERT_TRUE(fs().writeFile(file, asBytes("x"), {}).ok());
  // This call goes straight to Windows, so the test itself has to convert the path to get past the
  // length limit.
  ASSERT_TRUE(SetFileAttributesW(apiPath(file).c_str(), FILE_ATTRIBUTE_READONLY));
  const Status removed = fs().removeTree(dir_ + "\\" + std::string(59, 'V') + "\xC3\xA9");
  EXPECT_TRUE(removed.ok()) << removed.text();
}

// Messages show the caller's path, never the "\\?\" form used for the call.
TEST_F(LongPathTest, ErrorNamesCallersPath) {
  const std::string missing = nested(dir_, '\\') + "\\missing";
  Result<Bytes> data = fs().readFile(missing);
  ASSERT_FALSE(data.ok());
  EXPECT_THAT(data.text(), StartsWith("open " + missing + ": "));
}

}  // namespace
}  // namespace vh::platform::win32
