// Real temporary folders for tests: make them, fill them, compare them.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace vh::test {

/// A fresh folder under the system's temporary folder, removed with its
/// contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

/// Every file under a folder, by "/"-separated relative path, with its bytes;
/// folders appear as entries ending in "/" with no content.
using Tree = std::map<std::string, std::string>;

/// Reads a folder's whole tree.
Tree readTree(const std::filesystem::path& root);

/// Writes every entry of a tree under root (creating folders).
void writeTree(const std::filesystem::path& root, const Tree& tree);

/// Copies a folder's contents into another.
void copyTree(const std::filesystem::path& from, const std::filesystem::path& to);

/// The whole content of a file.
std::string readFileText(const std::filesystem::path& path);

/// Writes a whole file, creating its folder.
void writeFileText(const std::filesystem::path& path, const std::string& content);

/// The names of the entries of two trees that differ, for failure messages.
std::string describeDifference(const Tree& expected, const Tree& actual);

/// The repository's sample game: its original and patched trees and its
/// payload folder.
std::filesystem::path sampleDir();

}  // namespace vh::test
