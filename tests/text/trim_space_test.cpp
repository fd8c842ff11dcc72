// Trimming of Unicode white space from answers.
#include <gtest/gtest.h>

#include <string_view>

#include "escaped.h"
#include "text/text.h"

namespace vh::text {
namespace {

struct TrimCase {
  std::string_view in;
  std::string_view out;
};

void PrintTo(const TrimCase& c, std::ostream* os) { printEscaped(c.in, os); }

class TrimSpaceTest : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimSpaceTest, TrimsBothEnds) {
  const TrimCase& c = GetParam();
  EXPECT_EQ(trimSpace(c.in), c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrimSpaceTest,
    testing::Values(TrimCase{"", ""}, TrimCase{"R", "R"}, TrimCase{" \t\r\nR\r\n", "R"},
                    TrimCase{"\v\fr\x1C", "r\x1C"}, TrimCase{"  a b  ", "a b"},
                    TrimCase{" \t \n", ""}, TrimCase{"\u0085R\u00A0", "R"},
                    TrimCase{"\u1680\u2000\u200AR\u2028\u2029", "R"},
                    TrimCase{"\u202FR\u205F\u3000", "R"}, TrimCase{"\u3000\u3000", ""},
                    // Neither the zero width space nor the byte order mark is white space.
                    TrimCase{"\u200BR\uFEFF", "\u200BR\uFEFF"},
                    // Characters that merely end in a white-space byte value stay whole.
                    TrimCase{"R\u0120", "R\u0120"}, TrimCase{"R\u0105", "R\u0105"},
                    TrimCase{"\xC2R\xA0", "\xC2R\xA0"}, TrimCase{"R\xA0", "R\xA0"},
                    TrimCase{"\xE3\x80R", "\xE3\x80R"}, TrimCase{" \xFF ", "\xFF"},
                    TrimCase{"R\xF0\x9F\x98\x80 ", "R\xF0\x9F\x98\x80"},
                    TrimCase{"\x80\x80 ", "\x80\x80"}));

}  // namespace
}  // namespace vh::text
