// Block shapes that no compressor writes, crafted field by field: the reader
// accepts what libbz2 accepts and rejects the known attack shapes safely.
#include <gtest/gtest.h>

#include <string>

#include "bspatch/bzip2_reader.h"
#include "bzip2_craft.h"
#include "libbz2_reference.h"

namespace vh {
namespace {

using test::CraftedBlock;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Passes the text as both content and output, which fits only text without four equal bytes in a
// row: the reader would take the byte after them as a count.
CraftedBlock blockOf(const std::string& s) { return test::craftBlock(text(s), text(s)); }

// A block of `count` MTF symbols that each move the second byte to the front.
CraftedBlock literals(std::size_t count) {
  // Symbol 2 is MTF position 1, so the decoded bytes alternate between 'b' and 'a'; the end of
  // block is used.size() + 1 = 3. The checksum stays 0, so this suits only blocks that fail before
  // it is compared.
  CraftedBlock b;
  b.used = {'a', 'b'};
  b.symbols.assign(count, 2);
  b.symbols.push_back(3);
  return b;
}

// A block made of one run of RUNA/RUNB symbols (weights 1, 2, 4, ...).
CraftedBlock run(const std::vector<int>& runSymbols) {
  // With one byte in use the end of block is symbol 2. The checksum stays 0; a caller that wants
  // the block accepted has to set it.
  CraftedBlock b;
  b.used = {'a'};
  b.symbols = runSymbols;
  b.symbols.push_back(2);
  return b;
}

struct Case {
  std::string name;
  int level;
  std::vector<CraftedBlock> blocks;
  std::string error;  // empty: decodes, to what libbz2 gives
};

// Changes a copy after crafting, so the fields that `change` leaves alone, checksum included,
// still describe the undamaged block. Being a plain function pointer, `change` takes only lambdas
// without captures.
CraftedBlock with(CraftedBlock b, void (*change)(CraftedBlock&)) {
  change(b);
  return b;
}

TEST(Bzip2Crafted, AcceptsWhatLibbz2AcceptsAndRejectsAttackShapes) {
  const std::string corrupt = "bzip2 data is corrupt";
  // Numbers behind some rows: "abc" fills 3 positions, so origin 3 is the first one outside. Two
  // groups allow selectors 0 and 1, so 2 is beyond them. 22 RUNA symbols have weights 2^0 to 2^21.
  // 17 RUNB symbols make 2 * (2^17 - 1) = 262142 bytes, above the 100000 of level 1.
  std::vector<Case> cases = {
      {"crafted block", 9, {blockOf("hello, hello")}, ""},
      {"two crafted blocks", 9, {blockOf("first"), blockOf("second")}, ""},
      {"more selectors than the limit are skipped",
       9,
       {with(blockOf("abc"), [](CraftedBlock& b) { b.selectorCount = 32767; })},
       ""},
      {"no selector",
       9,
       {with(blockOf("abc"), [](CraftedBlock& b) { b.selectorCount = 0; })},
       corrupt},
      {"selector beyond the groups",
       9,
       {with(blockOf("abc"), [](CraftedBlock& b) { b.selectorValue = 2; })},
       corrupt},
      {"one group", 9, {with(blockOf("abc"), [](CraftedBlock& b) { b.groups = 1; })}, corrupt},
      {"seven groups", 9, {with(blockOf("abc"), [](CraftedBlock& b) { b.groups = 7; })}, corrupt},
      {"code length 0",
       9,
       {with(blockOf("abc"), [](CraftedBlock& b) { b.startLength = 0; })},
       corrupt},
      {"code length 21",
       9,
       {with(blockOf("abc"), [](CraftedBlock& b) { b.startLength = 21; })},
       corrupt},
      {"code length walks past 20",
       9,
       {with(blockOf("abc"), [](CraftedBlock& b) { b.firstSymbolLength = 21; })},
       corrupt},
      {"no byte in use",
       9,
       {with(blockOf("abc"), [](CraftedBlock& b) { b.used.clear(); })},
       corrupt},
      {"origin pointer at the block's end",
       9,
       {with(blockOf("abc"), [](CraftedBlock& b) { b.origin = 3; })},
       corrupt},
      {"origin pointer beyond the level's block size",
       1,
       {with(blockOf("abc"), [](CraftedBlock& b) { b.origin = 100000; })},
       corrupt},
      {"block without symbols",
       9,
       {with(blockOf("abc"),
             [](CraftedBlock& b) { b.symbols = {static_cast<int>(b.used.size()) + 1}; })},
       corrupt},
      {"block checksum wrong",
       9,
       {with(blockOf("abc"), [](CraftedBlock& b) { b.crc ^= 1; })},
       "bzip2 block checksum mismatch"},
      {"four equal bytes without their count", 9, {blockOf("xaaaa")}, corrupt},
      {"run weight of 2^21", 9, {run(std::vector<int>(22, 0))}, corrupt},
      {"run longer than a level 1 block", 1, {run(std::vector<int>(17, 1))}, corrupt},
      {"literals beyond a level 1 block", 1, {literals(100001)}, corrupt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes stream = test::craftStream(c.level, c.blocks);
    Result<Bytes> ours = bunzip2(stream);
    // libbz2 judges each row as well, so a wrong expectation in the table fails the test instead
    // of being pinned on the reader.
    Result<Bytes> reference = test::bz2Reference(stream);
    if (c.error.empty()) {
      ASSERT_TRUE(reference.ok()) << reference.text();
      ASSERT_TRUE(ours.ok()) << ours.text();
      EXPECT_EQ(*ours, *reference);
    } else {
      EXPECT_FALSE(reference.ok()) << "libbz2 accepts it";
      // ASSERT leaves the whole test, so the rows after a failing one do not run.
      ASSERT_FALSE(ours.ok());
      EXPECT_EQ(ours.text(), c.error);
    }
  }
}

TEST(Bzip2Crafted, CraftedStreamsDecodeAsWithLibbz2) {
  // The crafting code stands in for libbz2 where the build has none.
  Bytes data;
  // Run lengths climb from 0 to 299, which covers runs below four, runs with a count and runs
  // above the 259 that one count can express. The varying text keeps the runs apart.
  for (int i = 0; data.size() < 50000; ++i) {
    data.insert(data.end(), static_cast<std::size_t>(i % 300), static_cast<std::uint8_t>(i % 7));
    for (char c : std::string("text ") + std::to_string(i * 7919))
      data.push_back(static_cast<std::uint8_t>(c));
  }
  // A little over 50000 bytes in pieces of 20000 make three blocks, so the combined stream
  // checksum is tested too.
  Bytes stream = test::craftCompress(data, 1);
  Result<Bytes> reference = test::bz2Reference(stream);
  ASSERT_TRUE(reference.ok()) << reference.text();
  EXPECT_EQ(*reference, data);
  Result<Bytes> ours = bunzip2(stream);
  ASSERT_TRUE(ours.ok()) << ours.text();
  EXPECT_EQ(*ours, data);
  EXPECT_EQ(*bunzip2(test::craftCompress({}, 9)), Bytes{});
}

TEST(Bzip2Crafted, StreamLevelErrors) {
  Bytes good = test::craftStream(9, {blockOf("abc")});
  struct Row {
    std::string name;
    Bytes stream;
    std::string error;
  };
  // Returns a damaged copy and leaves `good` intact. Byte 3 is the level digit and byte 4 the
  // first of the block magic, still byte-aligned after the 32-bit header.
  auto changed = [&](std::size_t at, std::uint8_t value) {
    Bytes b = good;
    b.at(at) = value;
    return b;
  };
  const Bytes badBlockMagic = changed(4, 0x30);
  const Bytes level0 = changed(3, '0');
  // In the last row the block's own checksum is right and only the trailer is wrong, so the error
  // must come from the stream check.
  std::vector<Row> rows = {
      {"empty input", {}, "bzip2 data ends early"},
      {"not bzip2", text("BZx9 and so on"), "not bzip2 data"},
      {"level 0", level0, "not bzip2 data"},
      {"bad block magic", badBlockMagic, "bzip2 data is corrupt"},
      {"stream checksum wrong", test::craftStream(9, {blockOf("abc")}, 12345),
       "bzip2 stream checksum mismatch"},
  };
  for (const Row& r : rows) {
    Result<Bytes> out = bunzip2(r.stream);
    ASSERT_FALSE(out.ok()) << r.name;
    EXPECT_EQ(out.text(), r.error) << r.name;
  }
}

TEST(Bzip2Crafted, FullBlockIsAcceptedAndOneMoreByteIsNot) {
  // 100000 'a' in a level 1 block: RUNA/RUNB spelling of 100000 is accepted.
  std::vector<int> spelling;
  // Same bijective base 2 as in craftBlock: 100000 is even, so RUNB and 49999 remain; that is odd,
  // so RUNA and 24999 remain, and so on to 0.
  for (std::size_t n = 100000; n > 0;) {
    spelling.push_back((n & 1) ? 0 : 1);
    n = (n & 1) ? (n - 1) / 2 : (n - 2) / 2;
  }
  // Origin 0 fits because all rotations of equal bytes are the same. The content decodes as 20000
  // groups of four bytes and a count of 97, which gives 2020000 bytes for the checksum.
  CraftedBlock full = run(spelling);
  // Every fifth 'a' is read as a count of 97 more.
  full.crc = test::blockChecksum(Bytes(100000 / 5 * (4 + 'a'), 'a'));
  Bytes stream = test::craftStream(1, {full});
  Result<Bytes> reference = test::bz2Reference(stream);
  ASSERT_TRUE(reference.ok()) << reference.text();
  Result<Bytes> ours = bunzip2(stream);
  ASSERT_TRUE(ours.ok()) << ours.text();
  EXPECT_EQ(*ours, *reference);

  CraftedBlock over = full;
  // These three edits belong together: with only 'a' in use, symbol 2 would be the end of block. A
  // second byte in use makes it a literal and moves the end to 3.
  over.symbols.insert(over.symbols.end() - 1, 2);  // one more literal
  over.used = {'a', 'b'};
  over.symbols.back() = 3;
  // The checksum is stale by now, but the expected text shows that the size limit is hit before it
  // is compared.
  Result<Bytes> rejected = bunzip2(test::craftStream(1, {over}));
  ASSERT_FALSE(rejected.ok());
  EXPECT_EQ(rejected.text(), "bzip2 data is corrupt");
}

}  // namespace
}  // namespace vh
