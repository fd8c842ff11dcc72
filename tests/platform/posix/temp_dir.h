// A fresh temporary folder for each test, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vh::platform {

class TempDirTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vh-platform-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    oldMask_ = ::umask(022);
  }
  void TearDown() override {
    ::umask(oldMask_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  /// The path of `name` inside the temporary folder.
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  /// Creates a file with the given content.
  void put(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
  }

  /// The content of a file, or "<missing>".
  std::string content(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  /// Whether anything, a dangling link included, is at `name`.
  bool exists(const std::string& name) const {
    return std::filesystem::symlink_status(path(name)).type() !=
           std::filesystem::file_type::not_found;
  }

  /// The permission bits of `name`.
  unsigned mode(const std::string& name) const {
    struct stat st {};
    return ::lstat(path(name).c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
  }

  std::string dir_;

 private:
  mode_t oldMask_ = 0;
};

}  // namespace vh::platform
