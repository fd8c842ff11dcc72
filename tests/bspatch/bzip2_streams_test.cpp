// bzip2 data made of several streams one after another, as parallel
// compressors and `cat` make it: decoded like libbz2 and the bzip2 and
// pbzip2 commands decode it, with the same errors for damage in any stream.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bspatch/bzip2_reader.h"
#include "libbz2_reference.h"
#include "test_data.h"

namespace vh {
namespace {

using test::bz2Compress;
using test::joined;
using test::mixedBytes;

class Bzip2Streams : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(VHPATCH_BZIP2) || !std::filesystem::exists(VHPATCH_PBZIP2)) {
      GTEST_SKIP() << "the bzip2 and pbzip2 commands are not installed";
    }
  }

  // What `bzip2 -dc` writes for `compressed`, or nothing if it fails.
  std::optional<Bytes> bunzip2Command(ByteView compressed) {
    dir_.write("in.bz2", compressed);
    return dir_.run(
        std::string(VHPATCH_BZIP2) + " -dc " + dir_.quoted("in.bz2") + " > " + dir_.quoted("out"),
        "out");
  }

  // `data` compressed by pbzip2 in 100 kB pieces, each its own stream.
  Bytes pbzip2(ByteView data, int level) {
    dir_.write("in", data);
    std::optional<Bytes> out =
        dir_.run(std::string(VHPATCH_PBZIP2) + " -c -b1 -p2 -" + std::to_string(level) + " " +
                     dir_.quoted("in") + " > " + dir_.quoted("out.bz2"),
                 "out.bz2");
    return out.value_or(Bytes{});
  }

  // Our bytes equal `expected`, whole and in pieces, and so do libbz2's and
  // the bzip2 command's.
  void expectDecodes(ByteView compressed, ByteView expected) {
    const Bytes want(expected.begin(), expected.end());
    for (std::size_t piece : {1u, 4095u, 100001u, 10000000u}) {
      Result<Bytes> ours = test::decodeInPieces(compressed, piece);
      ASSERT_TRUE(ours.ok()) << ours.text() << " in pieces of " << piece;
      EXPECT_TRUE(*ours == want) << "pieces of " << piece;
    }
    Result<Bytes> reference = test::bz2Reference(compressed);
    ASSERT_TRUE(reference.ok()) << reference.text();
    EXPECT_TRUE(*reference == want);
    EXPECT_EQ(bunzip2Command(compressed), std::optional<Bytes>(want));
  }

  test::ScratchDir dir_;
};

TEST_F(Bzip2Streams, DecodeOneAfterAnotherEachWithItsOwnLevel) {
  // 250 kB at level 1 takes three blocks; an empty stream has no block.
  const Bytes a = mixedBytes(250000, 1);
  const Bytes b = mixedBytes(40000, 2);
  const Bytes c = test::randomBytes(3000, 3);
  struct Case {
    const char* name;
    std::vector<std::pair<const Bytes*, int>> streams;  // data and level
  } cases[] = {
      {"levels 1, 9, 5", {{&a, 1}, {&b, 9}, {&c, 5}}},
      {"an empty stream between two", {{&b, 9}, {nullptr, 9}, {&c, 2}}},
      {"empty streams first and last", {{nullptr, 1}, {&c, 9}, {nullptr, 4}}},
      {"only empty streams", {{nullptr, 9}, {nullptr, 1}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Bytes compressed;
    Bytes expected;
    for (auto [data, level] : test.streams) {
      const Bytes none;
      const Bytes& bytes = data ? *data : none;
      compressed = joined({compressed, bz2Compress(bytes, level)});
      expected = joined({expected, bytes});
    }
    expectDecodes(compressed, expected);
    Bzip2Reader reader(compressed);
    Bytes all(expected.size() + 1);
    ASSERT_TRUE(reader.readSome(all).ok());
    EXPECT_EQ(reader.compressedSize(), compressed.size());
  }
}

TEST_F(Bzip2Streams, DecodeWhatPbzip2Writes) {
  const Bytes data = mixedBytes(450000, 4);
  for (int level : {1, 6, 9}) {
    SCOPED_TRACE("level " + std::to_string(level));
    Bytes compressed = pbzip2(data, level);
    EXPECT_EQ(test::streamCount(compressed), 5) << "pbzip2 gives every 100 kB piece a stream";
    expectDecodes(compressed, data);
    if (HasFatalFailure()) return;
  }
}

// Only "BZh" and a level digit start a further stream; bunzip2 also fails on
// a tail that is the start of such a header cut short, which we leave unread
// like any other bytes that are not a stream.
TEST_F(Bzip2Streams, OtherBytesAfterAStreamStayUnread) {
  const Bytes data = mixedBytes(5000, 5);
  const Bytes stream = bz2Compress(data, 7);
  struct Case {
    std::string tail;
    bool bunzip2Accepts;
  } cases[] = {
      {"", true},      {"garbage", true},
      {"BZh0", true},  {"BZhA", true},
      {"xBZh9", true}, {"BZH9", true},
      {"B", false},    {"BZ", false},
      {"BZh", false},  {std::string(9, '\0'), true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE("tail \"" + test.tail + "\"");
    const Bytes tail(test.tail.begin(), test.tail.end());
    const Bytes compressed = joined({stream, tail});
    Bzip2Reader reader(compressed);
    Bytes out(data.size() + 1);
    Result<std::size_t> got = reader.readSome(out);
    ASSERT_TRUE(got.ok()) << got.text();
    out.resize(*got);
    EXPECT_TRUE(out == data);
    EXPECT_EQ(reader.compressedSize(), stream.size()) << "the tail is left unread";
    Result<Bytes> reference = test::bz2Reference(compressed);
    ASSERT_TRUE(reference.ok());
    EXPECT_TRUE(*reference == data);
    EXPECT_EQ(bunzip2Command(compressed).has_value(), test.bunzip2Accepts);
  }
}

TEST_F(Bzip2Streams, BytesComeOnDemandAcrossTheBoundary) {
  // A read that ends with the first stream's last byte never looks past it.
  const Bytes data = mixedBytes(3000, 6);
  const std::string broken = "BZh9this is no block";
  const Bytes compressed = joined({bz2Compress(data, 9), Bytes(broken.begin(), broken.end())});
  Bzip2Reader reader(compressed);
  Bytes out(data.size());
  ASSERT_TRUE(reader.read(out).ok());
  EXPECT_TRUE(out == data);
  Bytes more(1);
  EXPECT_EQ(reader.read(more).text(), "bzip2 data is corrupt");
  EXPECT_FALSE(test::bz2Reference(compressed).ok());
  EXPECT_FALSE(bunzip2Command(compressed).has_value());
}

TEST_F(Bzip2Streams, ACutInTheSecondStreamEndsEarly) {
  const Bytes first = bz2Compress(mixedBytes(4000, 7), 9);
  const Bytes second = bz2Compress(mixedBytes(2000, 8), 3);
  // From the whole "BZh3" on, every cut of the second stream is an error,
  // in its header (4 + 10 bytes up to the block's checksum) and after.
  for (std::size_t len = 4; len < second.size(); ++len) {
    SCOPED_TRACE("second stream cut to " + std::to_string(len) + " bytes");
    const Bytes compressed = joined({first, ByteView(second).first(len)});
    EXPECT_EQ(bunzip2(compressed).text(), "bzip2 data ends early");
    EXPECT_FALSE(test::bz2Reference(compressed).ok());
    if (len < 16) {
      EXPECT_FALSE(bunzip2Command(compressed).has_value());
    }
  }
}

TEST_F(Bzip2Streams, DamageInALaterStreamGivesTheSameErrors) {
  // Every flipped bit of a stream has the same outcome whether the stream
  // stands alone or after another one.
  const Bytes firstData = mixedBytes(3000, 9);
  const Bytes first = bz2Compress(firstData, 9);
  Bytes secondData = mixedBytes(1500, 10);
  secondData.insert(secondData.end(), 600, 'z');
  const Bytes second = bz2Compress(secondData, 1);
  for (std::size_t bit = 0; bit < second.size() * 8; ++bit) {
    SCOPED_TRACE("bit " + std::to_string(bit));
    Bytes damaged = second;
    damaged[bit / 8] ^= static_cast<std::uint8_t>(0x80 >> (bit % 8));
    const Bytes compressed = joined({first, damaged});
    Result<Bytes> alone = bunzip2(damaged);
    Result<Bytes> after = bunzip2(compressed);
    if (!alone && alone.text() == "not bzip2 data") {
      // No longer a stream header: the bytes are not read at all.
      ASSERT_TRUE(after.ok()) << after.text();
      EXPECT_TRUE(*after == firstData);
    } else if (!alone) {
      EXPECT_EQ(after.text(), alone.text());
      EXPECT_FALSE(test::bz2Reference(compressed).ok());
    } else {
      ASSERT_TRUE(after.ok()) << after.text();
      EXPECT_TRUE(*after == joined({firstData, *alone}));
      Result<Bytes> reference = test::bz2Reference(compressed);
      ASSERT_TRUE(reference.ok()) << "we decoded what libbz2 rejects";
      EXPECT_TRUE(*reference == *after);
    }
    // The command for a sample of the bits: it costs a process each.
    if (bit % 61 == 0) {
      std::optional<Bytes> command = bunzip2Command(compressed);
      EXPECT_EQ(command.has_value(), after.ok());
      if (command && after) {
        EXPECT_TRUE(*command == *after);
      }
    }
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace vh
