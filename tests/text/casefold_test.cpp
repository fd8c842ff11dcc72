// Case-insensitive comparison of names and answers.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "escaped.h"
#include "text/text.h"

namespace vh::text {
namespace {

struct FoldCase {
  std::string_view a;
  std::string_view b;
  bool equal;
};

void PrintTo(const FoldCase& c, std::ostream* os) {
  printEscaped(c.a, os);
  *os << " vs ";
  printEscaped(c.b, os);
}

class EqualFoldTest : public testing::TestWithParam<FoldCase> {};

TEST_P(EqualFoldTest, ComparesBothWays) {
  const FoldCase& c = GetParam();
  EXPECT_EQ(equalFold(c.a, c.b), c.equal);
  EXPECT_EQ(equalFold(c.b, c.a), c.equal);
}

// The key that names are sorted and matched by must say what equalFold says,
// stray bytes included, or the release tool and the patcher would disagree
// about which names are one file.
TEST_P(EqualFoldTest, FoldKeyAgrees) {
  const FoldCase& c = GetParam();
  EXPECT_EQ(foldKey(c.a) == foldKey(c.b), c.equal);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EqualFoldTest,
    testing::Values(FoldCase{"", "", true}, FoldCase{"VH.EXE", "vh.exe", true},
                    FoldCase{"VH.EXE", "Vh.ExE", true}, FoldCase{"VH.EXE", "VH.EXF", false},
                    FoldCase{"VH.EXE", "VH.EXE ", false}, FoldCase{"VH.EXE", "VH.EX", false},
                    FoldCase{"", "a", false}, FoldCase{"@", "`", false}, FoldCase{"[", "{", false},
                    // Final sigma, small sigma and capital sigma all fold to small sigma.
                    FoldCase{"\u03C2", "\u03C3", true}, FoldCase{"\u03A3", "\u03C2", true},
                    FoldCase{"\u039F\u0394\u03A5\u03A3\u03A3\u0395\u03A5\u03A3",
                             "\u03BF\u03B4\u03C5\u03C3\u03C3\u03B5\u03C5\u03C2", true},
                    // Kelvin sign (three bytes) and Latin k (one byte).
                    FoldCase{"\u212A", "k", true}, FoldCase{"\u212A", "K", true},
                    FoldCase{"\u212Aelvin", "KELVIN", true},
                    // Long s folds to s under the simple status.
                    FoldCase{"\u017F", "S", true},
                    // Sharp s expands only under full folding, which is not used.
                    FoldCase{"\u00DF", "SS", false}, FoldCase{"\u00DF", "ss", false},
                    FoldCase{"\u1E9E", "\u00DF", true},
                    // Dotted capital I has only a full and a Turkic folding.
                    FoldCase{"\u0130", "i", false}, FoldCase{"\u0130", "\u0130", true},
                    FoldCase{"\u00C9T\u00C9", "\u00E9t\u00E9", true},
                    FoldCase{"\u00C9", "E", false},
                    FoldCase{"\u0410\u0411\u0412", "\u0430\u0431\u0432", true},
                    FoldCase{"\U00010400", "\U00010428", true}, FoldCase{"\u01C4", "\u01C6", true},
                    FoldCase{"\u01C5", "\u01C6", true}, FoldCase{"\u24B6", "\u24D0", true},
                    // Bytes that are not valid UTF-8 equal only themselves.
                    FoldCase{"\xFF", "\xFF", true}, FoldCase{"\xFF", "\xFE", false},
                    FoldCase{"a\x80"
                             "b",
                             "A\x80"
                             "B",
                             true},
                    FoldCase{"\x80", "\xC2\x80", false}, FoldCase{"\xC1\x81", "A", false},
                    FoldCase{"\xC1\x81", "a", false}, FoldCase{"\xC1\x81", "\xC1\x81", true},
                    FoldCase{"\xC1\x81", "\xC1\xA1", false}, FoldCase{"\xE2\x84", "\xE2\x84", true},
                    FoldCase{"\xE2\x84", "k", false}, FoldCase{"\xE2\x84K", "\xE2\x84k", true},
                    FoldCase{"\xED\xA0\x80", "\xED\xA0\x80", true},
                    FoldCase{"\xED\xA0\x80", "\xED\xA0\x81", false},
                    FoldCase{"\xF4\x90\x80\x80", "\xF4\x90\x80\x80", true},
                    FoldCase{"\xF4\x90\x80\x80", "\xF4\x90\x80\x81", false},
                    FoldCase{"\xE0\x80\xAF", "/", false}, FoldCase{"\xC3", "\xC3\x89", false},
                    FoldCase{"\xC3\xA9", "\xC3\x89", true},
                    FoldCase{"\xC3\xC3\x89", "\xC3\xC3\xA9", true}));

// Every pair of short texts over a set of pieces (letters in both cases,
// two-, three- and four-byte code points, stray lead and continuation bytes):
// the key and equalFold agree on each.
TEST(FoldKeyTest, AgreesWithEqualFoldOnEveryPairOfShortTexts) {
  const std::string_view pieces[] = {"A",        "a",        "\u00C4",     "\u00E4", "\u212A",
                                     "k",        "\u03A3",   "\u03C2",     "\xC3",   "\xA4",
                                     "\xE2\x84", "\xF0\x90", "\U00010400", "/",      "\xFF"};
  std::vector<std::string> texts{""};
  for (std::string_view p : pieces) {
    for (std::string_view q : pieces) texts.push_back(std::string(p) + std::string(q));
  }
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      if ((foldKey(a) == foldKey(b)) != equalFold(a, b)) {
        PrintTo(FoldCase{a, b, equalFold(a, b)}, &std::cerr);
        FAIL() << " (equal under equalFold: " << equalFold(a, b) << ")";
      }
    }
  }
}

TEST(FoldKeyTest, FoldsEachCodePointAndKeepsStrayBytes) {
  EXPECT_EQ(foldKey("DATA/\u00C4.DAT"), "data/\u00E4.dat");
  EXPECT_EQ(foldKey("\u212Aelvin"), "kelvin");
  EXPECT_EQ(foldKey("\U00010400"), "\U00010428");
  EXPECT_EQ(foldKey("A\xC3Z\xFF"), "a\xC3z\xFF");
}

TEST(SimpleFoldTest, MapsToTheFoldedFormOrItself) {
  EXPECT_EQ(simpleFold(U'A'), U'a');
  EXPECT_EQ(simpleFold(U'a'), U'a');
  EXPECT_EQ(simpleFold(U'0'), U'0');
  EXPECT_EQ(simpleFold(U'\u03A3'), U'\u03C3');
  EXPECT_EQ(simpleFold(U'\u03C2'), U'\u03C3');
  EXPECT_EQ(simpleFold(U'\u212A'), U'k');
  EXPECT_EQ(simpleFold(U'\u0100'), U'\u0101');
  EXPECT_EQ(simpleFold(U'\u0101'), U'\u0101');
  EXPECT_EQ(simpleFold(U'\U0001E900'), U'\U0001E922');
  EXPECT_EQ(simpleFold(U'\U0010FFFF'), U'\U0010FFFF');
}

}  // namespace
}  // namespace vh::text
