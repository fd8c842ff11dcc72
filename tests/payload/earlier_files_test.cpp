/*
 * Checks the JSON record of path and sha pairs from both sides. Encoding a list and decoding its
 * text must give the pairs sorted and without repeats, and text of another shape must fail with
 * one fixed message.
 */
#include "payload/earlier_files.h"

#include <gtest/gtest.h>

namespace vh::payload {
namespace {

// A sha the decoder accepts here has 64 lowercase hex digits; kA sorts before kB, which the
// expected order relies on.
const std::string kA(64, 'a');
const std::string kB(64, 'b');

// What the release tool writes is read back sorted, each pair once, with
// names that need escaping or lie outside ASCII unchanged.
TEST(EarlierFiles, WrittenRecordReadsBackSortedAndOnce) {
  // LANGUAGE.TXT with kB is given twice and must survive once, while the same path with kA stays
  // separate: five go in, four come out.
  const std::vector<EarlierFile> written = {
      {"SCRIPT/Ünï \"q\"\\.DAT", kB}, {"LANGUAGE.TXT", kB}, {"LANGUAGE.TXT", kA},
      {"LANGUAGE.TXT", kB},           {"A/B.DAT", kA},
  };
  const std::string text = encodeEarlierFiles(written);
  auto read = decodeEarlierFiles(asBytes(text));
  ASSERT_TRUE(read) << read.text();
  const std::vector<EarlierFile> expected = {
      {"A/B.DAT", kA}, {"LANGUAGE.TXT", kA}, {"LANGUAGE.TXT", kB}, {"SCRIPT/Ünï \"q\"\\.DAT", kB}};
  EXPECT_EQ(*read, expected);
  EXPECT_EQ(encodeEarlierFiles({}), "[]\n");
  EXPECT_EQ(encodeEarlierFiles({{"X", kA}}), "[\n  {\"path\": \"X\", \"sha\": \"" + kA + "\"}\n]\n");
}

TEST(EarlierFiles, AnyOtherShapeIsDamaged) {
  const std::string sha = "\"" + kA + "\"";
  for (const std::string& text : {
           std::string(""),
           std::string("{}"),
           std::string("[1]"),
           std::string("[{\"path\": \"X\"}]"),
           "[{\"sha\": " + sha + "}]",
           "[{\"path\": \"\", \"sha\": " + sha + "}]",
           "[{\"path\": 3, \"sha\": " + sha + "}]",
           std::string("[{\"path\": \"X\", \"sha\": \"abc\"}]"),
           "[{\"path\": \"X\", \"sha\": \"" + std::string(64, 'A') + "\"}]",
           "[{\"path\": \"X\", \"sha\": " + sha + "}",
       }) {
    SCOPED_TRACE(text);
    auto read = decodeEarlierFiles(asBytes(text));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.text(), "record of earlier releases damaged");
  }
}

}  // namespace
}  // namespace vh::payload
