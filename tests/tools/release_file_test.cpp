// Reading the release file: rows in order, comments and blank lines, and the
// first bad line named in the error.
#include "release/release_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vh::release {
namespace {

TEST(ReleaseFile, ReadsRowsInOrder) {
  auto rows = parseReleaseFile(
      "# comment\n"
      "\n"
      "VH.EXE\n"
      "  DATA/FONTS.DAT  \r\n"
      "\t# indented comment\n"
      "SCRIPT/EnSCRIPT.DAT <- SCRIPT/SCRIPT.DAT\n"
      "SCRIPT/PtSCRIPT.DAT<-SCRIPT/SCRIPT.DAT\n"
      "My Folder/File #2.dat\n"
      "PASTA/Ma\xc3\xa7\xc3\xa3.DAT");
  ASSERT_TRUE(rows.ok()) << rows.text();
  struct Want {
    const char* target;
    const char* source;
    int line;
  };
  // Spaces, tabs and a carriage return around a path are dropped, but a space inside one stays.
  // "#" starts a comment only at the start of a line, so "File #2.dat" is a name.
  const std::vector<Want> want = {
      {"VH.EXE", "VH.EXE", 3},
      {"DATA/FONTS.DAT", "DATA/FONTS.DAT", 4},
      {"SCRIPT/EnSCRIPT.DAT", "SCRIPT/SCRIPT.DAT", 6},
      {"SCRIPT/PtSCRIPT.DAT", "SCRIPT/SCRIPT.DAT", 7},
      {"My Folder/File #2.dat", "My Folder/File #2.dat", 8},
      {"PASTA/Ma\xc3\xa7\xc3\xa3.DAT", "PASTA/Ma\xc3\xa7\xc3\xa3.DAT", 9},
  };
  ASSERT_EQ(rows->size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ((*rows)[i].target, want[i].target);
    EXPECT_EQ((*rows)[i].source, want[i].source);
    EXPECT_EQ((*rows)[i].line, want[i].line);
  }
  // Row 0 names no source and takes its target as one; row 2 names another file.
  EXPECT_TRUE((*rows)[0].inPlace());
  EXPECT_FALSE((*rows)[2].inPlace());
}

TEST(ReleaseFile, RejectsBadLinesByNumber) {
  struct Case {
    std::string text;
    std::string error;
  };
  // The last three cases are broken UTF-8 of different kinds: a lead byte without its
  // continuation, an encoded surrogate (U+D800), and an overlong form of "/". A missing side of
  // "<-" is reported as an empty path.
  const Case cases[] = {
      {"", "release file lists no rows"},
      {"# only a comment\n\n", "release file lists no rows"},
      {"VH.EXE\n/VH.EXE\n",
       "release file line 2: bad path \"/VH.EXE\": empty, \".\" or \"..\" element"},
      {"DATA/\n", "release file line 1: bad path \"DATA/\": empty, \".\" or \"..\" element"},
      {"DATA//X\n", "release file line 1: bad path \"DATA//X\": empty, \".\" or \"..\" element"},
      {"../X\n", "release file line 1: bad path \"../X\": empty, \".\" or \"..\" element"},
      {"./X\n", "release file line 1: bad path \"./X\": empty, \".\" or \"..\" element"},
      {"DATA\\X.DAT\n",
       "release file line 1: bad path \"DATA\\X.DAT\": \"\\\" in a path (use \"/\")"},
      {"A <- B <- C\n", "release file line 1: more than one \"<-\""},
      {"A <-\n", "release file line 1: bad path \"\": empty path"},
      {"<- B\n", "release file line 1: bad path \"\": empty path"},
      {"X\x01Y\n", "release file line 1: bad path \"X\x01Y\": control character"},
      {"X\xc3(\n", "release file line 1: bad path \"X\xc3(\": not UTF-8"},
      {"X\xed\xa0\x80\n", "release file line 1: bad path \"X\xed\xa0\x80\": not UTF-8"},
      {"X\xc0\xaf\n", "release file line 1: bad path \"X\xc0\xaf\": not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto rows = parseReleaseFile(c.text);
    ASSERT_FALSE(rows.ok());
    EXPECT_EQ(rows.text(), c.error);
  }
}

}  // namespace
}  // namespace vh::release
