// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace vh::platform::win32 {

/// A test whose folder is new, unique to the process and test, and carries
/// non-ASCII letters so that every call must convert them correctly.
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    const DWORD len = GetTempPathW(MAX_PATH + 1, temp);
    ASSERT_GT(len, 0u);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir_ = toUtf8(std::wstring_view(temp, len)) + "vh t\xC3\xA9st \xC3\x9Cn\xC3\xAF " +
           std::to_string(GetCurrentProcessId()) + " " + name;
    ASSERT_TRUE(fs().removeTree(dir_).ok());
    ASSERT_TRUE(fs().makeDirs(dir_).ok());
  }

  void TearDown() override { EXPECT_TRUE(fs().removeTree(dir_).ok()); }

  static FileSystem& fs() { return realFileSystem(); }

  /// A path inside the test's folder.
  std::string path(const std::string& name) const { return dir_ + "\\" + name; }

  /// Writes a small file, failing the test if that fails.
  void put(const std::string& name, std::string_view content) const {
    const Status written = fs().writeFile(path(name), asBytes(content), {});
    ASSERT_TRUE(written.ok()) << written.text();
  }

  /// The content of a file as text ("<error>" if it can't be read).
  std::string get(const std::string& name) const {
    Result<Bytes> data = fs().readFile(path(name));
    if (!data) return "<error>";
    return std::string(asText(*data));
  }

  /// Makes `name` a symbolic link to the folder `target` (both in the
  /// test's folder); false where the system can't make one (Wine before 9,
  /// or Windows without the right or developer mode).
  bool makeFolderLink(const std::string& name, const std::string& target) const {
    const std::wstring link = toWide(path(name));
    const DWORD flags = SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    const bool made = CreateSymbolicLinkW(link.c_str(), toWide(path(target)).c_str(), flags);
    const DWORD linkAttributes = GetFileAttributesW(link.c_str());
    return made && linkAttributes != INVALID_FILE_ATTRIBUTES &&
           (linkAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  }

  /// The file's attributes as the system reports them.
  DWORD attributes(const std::string& name) const {
    return GetFileAttributesW(toWide(path(name)).c_str());
  }

  std::string dir_;
};

}  // namespace vh::platform::win32
