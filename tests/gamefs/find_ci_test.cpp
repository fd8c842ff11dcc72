#include "gamefs/find_ci.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/path.h"

namespace vh {
namespace {

// A file system that only lists folders: enough for findCI, and free to hold
// names that differ only in letter case on any host.
class ListingFileSystem : public platform::FileSystem {
 public:
  // Entries are "/"-separated paths under the base "game"; a trailing "/"
  // marks a folder.
  explicit ListingFileSystem(std::initializer_list<std::string> entries) {
    for (const std::string& entry : entries) {
      std::string folder = "game";
      std::size_t start = 0;
      while (start < entry.size()) {
        std::size_t slash = entry.find('/', start);
        std::string name = entry.substr(start, slash == std::string::npos ? slash : slash - start);
        folders_[folder].insert(name);
        folder = platform::joinPath(folder, name);
        if (slash == std::string::npos) break;
        start = slash + 1;
      }
    }
  }

  Result<std::vector<std::string>> listDir(const std::string& path) override {
    auto it = folders_.find(path);
    if (it == folders_.end()) return Error{"open " + path + ": No such file or directory"};
    return std::vector<std::string>(it->second.begin(), it->second.end());
  }
  Result<Bytes> readFile(const std::string&) override { return Error{"unused"}; }
  Result<Bytes> readRange(const std::string&, std::uint64_t, std::size_t) override {
    return Error{"unused"};
  }
  Status writeFile(const std::string&, ByteView, platform::WriteOptions) override {
    return Error{"unused"};
  }
  Status makeDirs(const std::string&) override { return Error{"unused"}; }
  Status remove(const std::string&) override { return Error{"unused"}; }
  Status removeTree(const std::string&) override { return Error{"unused"}; }
  bool inUse(const std::string&) override { return false; }
  platform::Refusal mayWriteIn(const std::string&) override { return platform::Refusal::None; }
  platform::Refusal mayRemove(const std::string&) override { return platform::Refusal::None; }
  Status rename(const std::string&, const std::string&) override { return Error{"unused"}; }
  Status syncDir(const std::string&) override { return Error{"unused"}; }

 private:
  std::map<std::string, std::set<std::string>> folders_;  // std::set keeps byte order
};

TEST(FindCI, Table) {
  ListingFileSystem fs({"vh.exe", "DATA/FONTS.DAT", "Script/script.dat", "Script/EnSCRIPT.DAT",
                        "Twins/abc", "Twins/ABC", "Twins/Abc", "SAVE/NEWGAME.SAV/", "back\\slash",
                        "\xC3\x89T\xC3\x89.TXT", "odd\xFF"});
  struct Case {
    const char* relative;
    const char* found;  // relative to the base; nullptr when not found
  };
  const Case cases[] = {
      {"VH.EXE", "vh.exe"},
      {"vh.exe", "vh.exe"},
      {"Vh.Exe", "vh.exe"},
      {"DATA/FONTS.DAT", "DATA/FONTS.DAT"},
      {"data/fonts.dat", "DATA/FONTS.DAT"},
      {"SCRIPT/SCRIPT.DAT", "Script/script.dat"},
      {"script/enscript.dat", "Script/EnSCRIPT.DAT"},
      {"TWINS/abc", "Twins/ABC"},                          // the first in byte order wins
      {"SAVE/NEWGAME.SAV", "SAVE/NEWGAME.SAV"},            // a folder matches too
      {"\xC3\xA9t\xC3\xA9.txt", "\xC3\x89T\xC3\x89.TXT"},  // beyond ASCII
      {"odd\xFF", "odd\xFF"},                              // invalid UTF-8 equals itself
      {"ODD\xFF", "odd\xFF"},
      {"MISSING/FONTS.DAT", nullptr},  // a missing folder in the middle
      {"DATA/MISSING.DAT", nullptr},
      {"VH.EXE/x", nullptr},  // a file is no folder
      {"", nullptr},
      {"/VH.EXE", nullptr},
      {"VH.EXE/", nullptr},
      {"DATA//FONTS.DAT", nullptr},
      {"DATA/../VH.EXE", nullptr},
      {"./VH.EXE", nullptr},
      {"..", nullptr},
      {"back\\slash", nullptr},  // never a separator, never a match
      {"DATA\\FONTS.DAT", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    FoundPath result = findCI(fs, "game", c.relative);
    if (c.found == nullptr) {
      EXPECT_FALSE(result.found);
      EXPECT_EQ(result.path, "");
    } else {
      EXPECT_TRUE(result.found);
      std::string expected = "game";
      std::string rest = c.found;
      for (std::size_t start = 0, slash;; start = slash + 1) {
        slash = rest.find('/', start);
        expected = platform::joinPath(expected, rest.substr(start, slash - start));
        if (slash == std::string::npos) break;
      }
      EXPECT_EQ(result.path, expected);
    }
  }
}

TEST(FindCI, UnlistableBaseIsNotFound) {
  ListingFileSystem fs({"VH.EXE"});
  EXPECT_FALSE(findCI(fs, "elsewhere", "VH.EXE").found);
  EXPECT_FALSE(findCI(fs, "", "VH.EXE").found);
}

}  // namespace
}  // namespace vh
