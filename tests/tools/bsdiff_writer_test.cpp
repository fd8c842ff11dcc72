// The patch writer: every patch must rebuild its target exactly with the
// patcher's engine (and with the classic bspatch command where installed),
// be a well-formed BSDIFF40 file, come out the same every time, stay small
// where old and new share most of their bytes, and be the smallest of the
// candidates; its blocks compressed in pieces are the whole blocks' streams.
#include "release/bsdiff_writer.h"

#include <bzlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bspatch/bspatch.h"
#include "patch_data.h"
#include "process.h"
#include "release/bzip2_compress.h"
#include "tree.h"

namespace vh::release {
namespace {

// Runs a program with these arguments and no input.
test::ProcessResult runArgs(std::vector<std::string> argv) {
  test::ProcessSpec job;
  job.argv = std::move(argv);
  return test::runProcess(job);
}

std::int64_t readInt(const Bytes& b, std::size_t at) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  auto magnitude = static_cast<std::int64_t>(v & ~(1ULL << 63));
  return (v >> 63) ? -magnitude : magnitude;
}

Bytes withChanges(Bytes b, int count, std::uint64_t seed) {
  Bytes where = test::randomBytes(static_cast<std::size_t>(count) * 5, seed);
  for (int i = 0; i < count; ++i) {
    std::uint32_t pos = 0;
    std::memcpy(&pos, &where[static_cast<std::size_t>(i) * 5], 4);
    b[pos % b.size()] ^= static_cast<std::uint8_t>(where[static_cast<std::size_t>(i) * 5 + 4] | 1);
  }
  return b;
}

Bytes concat(std::initializer_list<ByteView> parts) {
  Bytes out;
  for (ByteView p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Code with a 32-bit little-endian address every 16 bytes; in the new file
// every address past `moved` has grown by `delta`, as when data is inserted.
Bytes codeWithAddresses(std::uint32_t moved, std::uint32_t delta) {
  Bytes filler = test::randomBytes(12 * 8192, 21);
  Bytes targets = test::randomBytes(4 * 8192, 22);
  Bytes out;
  for (std::size_t i = 0; i < 8192; ++i) {
    out.insert(out.end(), filler.begin() + static_cast<long>(12 * i),
               filler.begin() + static_cast<long>(12 * i + 12));
    std::uint32_t addr = 0x401000 + (targets[4 * i] | targets[4 * i + 1] << 8) * 16;
    if (addr >= moved) addr += delta;
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(addr >> (8 * k)));
  }
  return out;
}

// Records of code (shared by old and new, 12 to 52 bytes) and a text; the
// new file has texts of other lengths, as a translated script has. Short
// shared runs make steps that the writer folds into literals, long ones
// steps that it keeps.
Bytes scriptRecords(bool translated) {
  Bytes out;
  Bytes code = test::randomBytes(64 * 800, 30);
  Bytes words = test::randomBytes(4000, translated ? 31 : 32);
  for (std::size_t i = 0; i < 800; ++i) {
    std::size_t codeLen = 12 + (i % 5) * 10;
    out.insert(out.end(), code.begin() + static_cast<long>(64 * i),
               code.begin() + static_cast<long>(64 * i + codeLen));
    std::size_t len = 10 + words[i] % 40;
    out.push_back(static_cast<std::uint8_t>(len));
    for (std::size_t k = 0; k < len; ++k) {
      out.push_back(static_cast<std::uint8_t>('a' + words[(i * 5 + k) % words.size()] % 20));
    }
  }
  return out;
}

struct PatchCase {
  std::string name;
  Bytes oldData;
  Bytes newData;
  std::size_t maxPatchSize;  // what a working differ stays under
};

std::vector<PatchCase> patchCases() {
  Bytes base = test::randomBytes(200000, 1);
  Bytes other = test::randomBytes(65536, 2);
  Bytes insert = test::randomBytes(3000, 3);
  // Its difference block spans several bzip2 blocks of 100,000 bytes.
  Bytes large = test::randomBytes(700000, 9);
  ByteView b(base);
  return {
      {"both empty", {}, {}, 200},
      {"empty old", {}, test::randomBytes(5000, 4), 5700},
      {"empty new", base, {}, 200},
      {"one byte each", {7}, {9}, 200},
      {"identical", base, base, 300},
      {"unrelated", other, test::randomBytes(65536, 5), 67000},
      {"shifted by an insertion at the front", base, concat({insert, b}), 3800},
      {"scattered byte changes", base, withChanges(base, 300, 6), 2000},
      {"block inserted and block removed", base,
       concat({b.subspan(0, 50000), insert, b.subspan(50000, 70000), b.subspan(130000)}), 4200},
      {"long runs of one byte", Bytes(300000, 0), withChanges(Bytes(300000, 0), 50, 7), 800},
      {"moved code references", codeWithAddresses(0xffffffff, 0),
       codeWithAddresses(0x480000, 0x2c4), 4000},
      {"translated records", scriptRecords(false), scriptRecords(true), 17500},
      {"changes all over a long file", large, withChanges(large, 30000, 8), 60000},
  };
}

TEST(BsdiffWriter, PatchesRebuildTheirTargetsWithTheEngine) {
  for (const PatchCase& c : patchCases()) {
    SCOPED_TRACE(c.name);
    auto patch = makeBsdiffPatch(c.oldData, c.newData);
    ASSERT_TRUE(patch.ok()) << patch.text();
    auto rebuilt = bspatch(c.oldData, *patch);
    ASSERT_TRUE(rebuilt.ok()) << rebuilt.text();
    EXPECT_TRUE(*rebuilt == c.newData);
    EXPECT_LE(patch->size(), c.maxPatchSize);
  }
}

TEST(BsdiffWriter, PatchesAreWellFormedBsdiff40) {
  for (const PatchCase& c : patchCases()) {
    SCOPED_TRACE(c.name);
    auto patch = makeBsdiffPatch(c.oldData, c.newData);
    ASSERT_TRUE(patch.ok());
    const Bytes& p = *patch;
    ASSERT_GE(p.size(), 32u);
    EXPECT_EQ(std::string(p.begin(), p.begin() + 8), "BSDIFF40");
    std::int64_t ctrlLen = readInt(p, 8);
    std::int64_t diffLen = readInt(p, 16);
    EXPECT_EQ(readInt(p, 24), static_cast<std::int64_t>(c.newData.size()));
    ASSERT_GT(ctrlLen, 0);
    ASSERT_GT(diffLen, 0);
    ASSERT_LT(32 + ctrlLen + diffLen, static_cast<std::int64_t>(p.size()));
    // Each block is one bzip2 stream: the control and extra blocks at block
    // size 9, the difference block at 1 or (a sparse one) 9.
    for (std::int64_t at : {std::int64_t{32}, 32 + ctrlLen + diffLen}) {
      EXPECT_EQ(std::string(p.begin() + at, p.begin() + at + 4), "BZh9") << "block at " << at;
    }
    std::string diffHeader(p.begin() + 32 + ctrlLen, p.begin() + 32 + ctrlLen + 4);
    EXPECT_TRUE(diffHeader == "BZh1" || diffHeader == "BZh9") << diffHeader;
  }
}

TEST(BsdiffWriter, SameInputsGiveTheSameBytes) {
  for (const PatchCase& c : patchCases()) {
    SCOPED_TRACE(c.name);
    auto first = makeBsdiffPatch(c.oldData, c.newData);
    auto second = makeBsdiffPatch(c.oldData, c.newData);
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_TRUE(*first == *second);
  }
}

// Every candidate is a whole patch; the one kept is the smallest, the first
// of equal ones.
TEST(BsdiffWriter, KeepsTheSmallestCandidate) {
  const std::vector<DifferSettings> candidates = {{8, 24, 1, 1}, {8, 0, 1, 1}, {4, 24, 1, 1}};
  for (const PatchCase& c : patchCases()) {
    SCOPED_TRACE(c.name);
    auto both = makeBsdiffPatchWith(c.oldData, c.newData, candidates);
    ASSERT_TRUE(both.ok());
    std::optional<Bytes> smallest;
    for (const DifferSettings& one : candidates) {
      auto patch = makeBsdiffPatchWith(c.oldData, c.newData, {one});
      ASSERT_TRUE(patch.ok());
      if (!smallest || patch->size() < smallest->size()) smallest = *patch;
    }
    EXPECT_TRUE(*both == *smallest);
  }
}

// A cut by cost starts from the smallest patch so far and is kept only when
// smaller: it must rebuild the target as any cut does, and it must win
// somewhere (else the checks above never meet one).
TEST(BsdiffWriter, CutsByCostRebuildTheirTargets) {
  for (std::int64_t fold : {std::int64_t{24}, kFoldByCost, kFoldAsBest}) {
    SCOPED_TRACE(fold);
    int won = 0;
    for (const PatchCase& c : patchCases()) {
      SCOPED_TRACE(c.name);
      const DifferSettings first = {8, 24, 1, 1};
      auto plain = makeBsdiffPatchWith(c.oldData, c.newData, {first});
      auto patch = makeBsdiffPatchWith(c.oldData, c.newData, {first, {8, fold, 1, 1, false, true}});
      ASSERT_TRUE(plain.ok() && patch.ok()) << patch.text();
      auto rebuilt = bspatch(c.oldData, *patch);
      ASSERT_TRUE(rebuilt.ok()) << rebuilt.text();
      EXPECT_TRUE(*rebuilt == c.newData);
      EXPECT_LE(patch->size(), plain->size());
      if (*patch != *plain) ++won;
    }
    EXPECT_GT(won, 0);
  }
}

// A block compressed as it is made, in pieces of any size, is the stream
// that compressing it whole gives, and libbz2 reads it back.
TEST(Bzip2Writer, PiecesGiveTheWholeBlocksStream) {
  Bytes data = concat({test::randomBytes(300000, 40), Bytes(1200000, 0), test::randomBytes(5, 41)});
  auto whole = bzip2Compress(data);
  ASSERT_TRUE(whole.ok());
  for (std::size_t piece : {std::size_t{1}, std::size_t{4093}, std::size_t{1} << 16}) {
    SCOPED_TRACE(piece);
    Bzip2Writer writer;
    for (std::size_t at = 0; at < data.size(); at += piece) {
      ASSERT_TRUE(writer.add(ByteView(data).subspan(at, std::min(piece, data.size() - at))).ok());
    }
    auto stream = writer.finish();
    ASSERT_TRUE(stream.ok());
    EXPECT_TRUE(*stream == *whole);
  }
  Bytes back(data.size() + 1);
  auto backSize = static_cast<unsigned>(back.size());
  ASSERT_EQ(BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(back.data()), &backSize,
                                       reinterpret_cast<char*>(whole->data()),
                                       static_cast<unsigned>(whole->size()), 0, 0),
            BZ_OK);
  back.resize(backSize);
  EXPECT_TRUE(back == data);
}

// The classic command reads the same format; it is the oracle that the
// patches are not merely readable by our own engine.
TEST(BsdiffWriter, ClassicBspatchCommandRebuildsTargets) {
  if (!std::filesystem::exists("/usr/bin/bspatch")) GTEST_SKIP() << "bspatch is not installed";
  test::TempDir dir;
  for (const PatchCase& c : patchCases()) {
    SCOPED_TRACE(c.name);
    auto patch = makeBsdiffPatch(c.oldData, c.newData);
    ASSERT_TRUE(patch.ok());
    auto oldPath = dir.path() / "old";
    auto patchPath = dir.path() / "patch";
    auto newPath = dir.path() / "new";
    test::writeFileText(oldPath, std::string(c.oldData.begin(), c.oldData.end()));
    test::writeFileText(patchPath, std::string(patch->begin(), patch->end()));
    auto run =
        runArgs({"/usr/bin/bspatch", oldPath.string(), newPath.string(), patchPath.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::readFileText(newPath), std::string(c.newData.begin(), c.newData.end()));
  }
}

}  // namespace
}  // namespace vh::release
