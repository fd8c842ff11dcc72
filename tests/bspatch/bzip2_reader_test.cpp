// The bzip2 reader against libbz2: same bytes for valid streams, an error
// (never a crash or a different result) for damaged ones.
#include "bspatch/bzip2_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "bzip2_craft.h"
#include "libbz2_reference.h"
#include "test_data.h"

namespace vh {
namespace {

using test::mixedBytes;
using test::randomBytes;

// Our result must equal libbz2's whenever ours succeeds.
void expectAgreesWithReference(ByteView stream, const std::string& what) {
  Result<Bytes> ours = bunzip2(stream);
  if (!ours) return;
  Result<Bytes> reference = test::bz2Reference(stream);
  ASSERT_TRUE(reference.ok()) << what << ": we decoded what libbz2 rejects (" << reference.text()
                              << ")";
  ASSERT_EQ(*ours, *reference) << what;
}

TEST(Bzip2Reader, DecodesWhatLibbz2WritesAtEveryLevel) {
  for (int level = 1; level <= 9; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    // Level 1 blocks hold 100k bytes, so the larger inputs span several blocks.
    for (const Bytes& data : {randomBytes(70000, level), mixedBytes(250000, level),
                              Bytes(300000, 0), mixedBytes(17, level)}) {
      Bytes stream = test::bz2Compress(data, level);
      Result<Bytes> out = bunzip2(stream);
      ASSERT_TRUE(out.ok()) << out.text();
      EXPECT_EQ(*out, data);
    }
  }
}

TEST(Bzip2Reader, ReadsRunsOfEveryLength) {
  Bytes data;
  for (int len = 1; len <= 600; ++len) data.insert(data.end(), len, static_cast<std::uint8_t>(len));
  for (int len = 1; len <= 300; ++len) data.insert(data.end(), len, 'a' + len % 2);
  Result<Bytes> out = bunzip2(test::bz2Compress(data));
  ASSERT_TRUE(out.ok()) << out.text();
  EXPECT_EQ(*out, data);
}

TEST(Bzip2Reader, SmallPiecesGiveTheSameBytesAsOneRead) {
  Bytes data = mixedBytes(400000, 7);
  Bytes stream = test::bz2Compress(data, 2);
  for (std::size_t piece : {1u, 3u, 4u, 5u, 259u, 4096u, 100001u}) {
    Result<Bytes> out = test::decodeInPieces(stream, piece);
    ASSERT_TRUE(out.ok()) << out.text();
    EXPECT_EQ(*out, data) << "pieces of " << piece;
  }
}

TEST(Bzip2Reader, EmptyStreamHasNoBytes) {
  Bytes stream = test::bz2Compress({}, 9);
  Bzip2Reader reader(stream);
  EXPECT_TRUE(reader.read({}).ok());
  std::uint8_t one[1];
  EXPECT_EQ(reader.read(one).text(), "bzip2 stream ends before the bytes asked for");
  EXPECT_EQ(reader.compressedSize(), stream.size());
}

TEST(Bzip2Reader, ReadsOnlyTheBlocksItNeeds) {
  // Damage in the second block does not matter to a read that ends in the first.
  Bytes data = randomBytes(250000, 3);  // three level 1 blocks
  Bytes stream = test::bz2Compress(data, 1);
  stream.resize(stream.size() * 2 / 3);
  Bzip2Reader reader(stream);
  Bytes out(1000);
  ASSERT_TRUE(reader.read(out).ok());
  EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin()));
  Bytes rest(data.size() - out.size());
  EXPECT_EQ(reader.read(rest).text(), "bzip2 data ends early");
  EXPECT_EQ(reader.read(out).text(), "bzip2 data ends early") << "errors are final";
}

TEST(Bzip2Reader, DecodesARandomisedBlockAsLibbz2Does) {
  // Old encoders perturbed blocks; a crafted one is checked against libbz2.
  Bytes data = randomBytes(3000, 11);
  for (std::size_t i = 3; i < data.size(); ++i) {
    if (data[i] == data[i - 1] && data[i] == data[i - 2]) data[i] ^= 0x40;  // no runs of 4
  }
  Bytes mask = test::randomMask(data.size());
  Bytes content = data;
  for (std::size_t i = 0; i < data.size(); ++i) content[i] ^= mask[i];
  ASSERT_GT(std::count(mask.begin(), mask.end(), 1), 3);
  test::CraftedBlock block = test::craftBlock(content, data);
  block.randomised = true;
  Bytes stream = test::craftStream(9, {block});

  Result<Bytes> reference = test::bz2Reference(stream);
  ASSERT_TRUE(reference.ok()) << reference.text();
  ASSERT_EQ(*reference, data);
  Result<Bytes> ours = bunzip2(stream);
  ASSERT_TRUE(ours.ok()) << ours.text();
  EXPECT_EQ(*ours, data);
}

TEST(Bzip2Reader, FlippedBitsGiveTheReferenceResultOrAnError) {
  Bytes data = mixedBytes(3000, 5);
  data.insert(data.end(), 700, 'z');
  Bytes stream = test::bz2Compress(data, 1);
  std::mt19937 rng(99);
  for (std::size_t bit = 0; bit < stream.size() * 8; ++bit) {
    Bytes damaged = stream;
    damaged[bit / 8] ^= static_cast<std::uint8_t>(0x80 >> (bit % 8));
    expectAgreesWithReference(damaged, "bit " + std::to_string(bit));
    // A second, random flip reaches states that one flip cannot.
    damaged[rng() % damaged.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
    expectAgreesWithReference(damaged, "bit " + std::to_string(bit) + " and another");
    if (HasFatalFailure()) return;
  }
}

TEST(Bzip2Reader, EveryCutIsAnError) {
  Bytes data = mixedBytes(2000, 6);
  Bytes stream = test::bz2Compress(data);
  for (std::size_t len = 0; len < stream.size(); ++len) {
    Result<Bytes> out = bunzip2(ByteView(stream).first(len));
    ASSERT_FALSE(out.ok()) << "cut at " << len;
    EXPECT_EQ(out.text(), "bzip2 data ends early") << "cut at " << len;
  }
}

// Inputs the fuzzers reported, kept so that they stay harmless.
TEST(Bzip2Reader, FuzzFindingsAgreeWithTheReference) {
  const Bytes findings[] = {
      // bunzip2_fuzzer, reported as slow (11 s on a starved process; a few
      // milliseconds alone): a damaged level 5 stream, then a level 4 one.
      {0x42, 0x5a, 0x68, 0x35, 0x31, 0x41, 0x59, 0x26, 0x53, 0x59, 0xb4, 0x13, 0xf6,
       0x41, 0x00, 0x00, 0x02, 0x10, 0x81, 0x80, 0x20, 0x00, 0x70, 0x00, 0x80, 0x00,
       0x08, 0x20, 0x00, 0x30, 0xc0, 0x04, 0x93, 0x47, 0xa9, 0xac, 0xba, 0x11, 0x6f,
       0x42, 0x5a, 0x68, 0x34, 0x31, 0x41, 0x59, 0x26, 0x53, 0x59, 0x06, 0x00, 0xe5,
       0xa3, 0xc1, 0xec, 0x00, 0x00, 0x01, 0x78, 0x3d, 0x80},
      // bzip2_streams_fuzzer: a flipped bit splits the block's positions into
      // more than one cycle; a walk that did not go from the first position
      // onwards gave the original bytes (and a matching checksum), where
      // libbz2 finds a mismatch.
      {
          0x42, 0x5a, 0x68, 0x31, 0x31, 0x41, 0x59, 0x26, 0x53, 0x59, 0x47, 0x0a, 0x68, 0x20, 0x00,
          0x00, 0x0b, 0x7e, 0x20, 0xf8, 0x00, 0x0c, 0x00, 0x08, 0x14, 0x10, 0x00, 0x0a, 0x82, 0x10,
          0x08, 0x08, 0x00, 0x00, 0x00, 0xa0, 0x00, 0x54, 0x53, 0x4c, 0x8c, 0x4c, 0x4c, 0x41, 0xa6,
          0x9a, 0xa6, 0x9b, 0x50, 0xd9, 0x1a, 0x9d, 0xba, 0x4d, 0x65, 0x91, 0xb2, 0xd4, 0x42, 0x89,
          0xcc, 0xf4, 0x31, 0x98, 0xd2, 0x67, 0x20, 0xd4, 0xcf, 0x98, 0x15, 0xb0, 0xf6, 0x60, 0x0f,
          0x85, 0xeb, 0xe2, 0xee, 0x48, 0xa7, 0x0a, 0x12, 0x08, 0xe1, 0x4d, 0x04, 0x00,
      },
  };
  for (const Bytes& input : findings) {
    Result<Bytes> ours = bunzip2(input);
    Result<Bytes> reference = test::bz2Reference(input);
    ASSERT_EQ(ours.ok(), reference.ok());
    if (ours.ok()) {
      EXPECT_EQ(*ours, *reference);
    }
  }
}

}  // namespace
}  // namespace vh
