/*
 * Checks how manifest JSON turns into entry rows and back. Most tests pass a JSON text through the
 * local decode helper, which reduces the result to an optional vector, and then compare the rows
 * or expect none. The round-trip test starts from rows instead, encodes them and decodes the text
 * again, so writer and reader have to agree. The rest fix the edges: key matching, nulls, number
 * ranges, and inputs that must yield no rows at all.
 */
#include "payload/manifest.h"

#include <gtest/gtest.h>

#include <limits>

namespace vh {
namespace {

// Flattens the outcome to an optional holding its own vector. The reason for a failure is dropped
// here, so these tests can tell that a text was refused but not why.
std::optional<std::vector<entry>> decode(const std::string& json) {
  auto rows = decodeManifest(asBytes(json));
  if (!rows) return std::nullopt;
  return *rows;
}

TEST(Manifest, DecodesRowsInOrder) {
  auto rows = decode(R"([
    {"target": "VH.EXE", "source": "VH.EXE", "patch": "VH.EXE.bsdiff",
     "srcSha": "aa", "dstSha": "bb", "dstSize": 15000000},
    {"target": "SCRIPT/EnSCRIPT.DAT", "source": "SCRIPT/SCRIPT.DAT", "patch": "p",
     "srcSha": "cc", "dstSha": "dd", "dstSize": -3}
  ])");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  const entry& first = (*rows)[0];
  EXPECT_EQ(first.Target, "VH.EXE");
  EXPECT_EQ(first.Source, "VH.EXE");
  EXPECT_EQ(first.Patch, "VH.EXE.bsdiff");
  EXPECT_EQ(first.SrcSha, "aa");
  EXPECT_EQ(first.DstSha, "bb");
  EXPECT_EQ(first.DstSize, 15000000);
  EXPECT_TRUE(first.inPlace());
  EXPECT_EQ((*rows)[1].Source, "SCRIPT/SCRIPT.DAT");
  // A negative size decodes as it stands, so whoever uses DstSize can't take it to be zero or
  // more.
  EXPECT_EQ((*rows)[1].DstSize, -3);
  EXPECT_FALSE((*rows)[1].inPlace());
}

// What the release tool writes, the patcher reads back as it was: texts that
// need escaping, names outside ASCII, sizes at the ends of their range, and
// no rows at all.
TEST(Manifest, WrittenRowsReadBackUnchanged) {
  const std::vector<std::vector<entry>> cases = {
      {},
      {{"VH.EXE", "VH.EXE", "VH.EXE.bsdiff", std::string(64, 'a'), std::string(64, 'b'), 15000000}},
      {{"SCRIPT/EnSCRIPT.DAT", "SCRIPT/SCRIPT.DAT", "EnSCRIPT.DAT.bsdiff", "c", "d", 0},
       {"DATA/\u00C4 \"q\" \\b.DAT", "DATA/\u00C4 \"q\" \\b.DAT", "x.bsdiff", "", "", -1},
       {"A\tB\x01\x1F/\U00010400", "A\tB\x01\x1F/\U00010400", "y", "e", "f",
        std::numeric_limits<std::int64_t>::max()},
       {"Z", "Y/../Y", "z", "g", "h", std::numeric_limits<std::int64_t>::min()}},
  };
  for (const std::vector<entry>& rows : cases) {
    const std::string json = encodeManifest(rows);
    // Even the empty list must give some text, since back() needs at least one character, and that
    // text ends its last line.
    EXPECT_EQ(json.back(), '\n');
    auto decoded = decode(json);
    ASSERT_TRUE(decoded) << json;
    EXPECT_EQ(*decoded, rows) << json;
  }
}

TEST(Manifest, KeyRules) {
  struct Case {
    const char* json;
    const char* target;
    std::int64_t size;
  };
  // Each text decodes to exactly one row, and fields that it doesn't set stay empty or 0. The two
  // extreme sizes show that numbers are read as integers: a double would round 9223372036854775807
  // up to 2^63, which doesn't fit.
  const Case cases[] = {
      {R"([{"TARGET": "a", "DstSize": 5}])", "a", 5},   // any letter case
      {R"([{"target": "a", "target": "b"}])", "b", 0},  // the later value wins
      {R"([{"target": "a", "Target": "b"}])", "b", 0},
      {R"([{"target": null, "dstSize": null}])", "", 0},  // null leaves it empty
      {R"([{"other": {"x": [1, {"y": 2}]}, "more": 1.5, "target": "t"}])", "t", 0},  // ignored
      {R"([{}])", "", 0},
      {R"([null])", "", 0},
      {R"([{"dstSize": 9223372036854775807}])", "", INT64_MAX},
      {R"([{"dstSize": -9223372036854775808}])", "", INT64_MIN},
      {"  [ {\"target\" : \"\\u00e9\"} ]\n\t ", "\xC3\xA9", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto rows = decode(c.json);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].Target, c.target);
    EXPECT_EQ((*rows)[0].DstSize, c.size);
  }
}

TEST(Manifest, TopLevelNullAndEmptyArrayHaveNoRows) {
  for (const char* json : {"null", "[]", " [ ] "}) {
    auto rows = decode(json);
    ASSERT_TRUE(rows) << json;
    EXPECT_TRUE(rows->empty());
  }
}

TEST(Manifest, RejectsWhatDoesNotDecode) {
  // A refusal covers the whole text, so one bad row never leaves the others behind. 12.0 and 1e3
  // are refused although their values are whole, because the form of the number counts.
  for (const char* json : {
           "",                                       // empty content
           "\xEF\xBB\xBF[]",                         // byte-order mark
           "[] x",                                   // content after the array
           "[][]",                                   //
           "{}",                                     // top level not an array
           "\"rows\"",                               //
           "7",                                      //
           "[1]",                                    // a row that is not an object
           "[[]]",                                   //
           "[\"VH.EXE\"]",                           //
           "[{\"target\": 1}]",                      // a number for a text
           "[{\"srcSha\": true}]",                   //
           "[{\"patch\": []}]",                      //
           "[{\"source\": {}}]",                     //
           "[{\"dstSize\": \"12\"}]",                // a text for the size
           "[{\"dstSize\": 12.0}]",                  // a fraction
           "[{\"dstSize\": 1e3}]",                   // an exponent
           "[{\"dstSize\": 9223372036854775808}]",   // beyond the range
           "[{\"dstSize\": -9223372036854775809}]",  //
           "[{\"dstSize\": true}]",                  //
           "[{\"target\": \"a\",}]",                 // syntax errors
           "[{\"target\": \"a\"}",                   //
           "[{target: \"a\"}]",                      //
           "[/* comment */]",                        //
       }) {
    EXPECT_FALSE(decode(json)) << json;
  }
}

}  // namespace
}  // namespace vh
