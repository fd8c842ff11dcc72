#include "payload/laid_payload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "payload/laid_format.h"

namespace vh::payload {
namespace {

// A stand-in for a linked blank patcher: some image bytes around one empty
// locator record, at a known place.
struct FakeBlank {
  static constexpr std::size_t kRecordAt = 40;
  Bytes bytes;

  FakeBlank() : bytes(kRecordAt, 0x5a) {
    for (std::uint8_t inverted : format::kInvertedMagic) {
      bytes.push_back(static_cast<std::uint8_t>(~inverted));
    }
    bytes.resize(kRecordAt + format::kRecordSize, 0);
    bytes.resize(bytes.size() + 23, 0xa5);  // not a multiple of the alignment
  }
};

Locator locatorOf(ByteView finished) {
  return *parseLocator(finished.subspan(FakeBlank::kRecordAt, format::kRecordSize));
}

using Contents = std::map<std::string, std::string>;

std::vector<StoreFile> views(const Contents& contents) {
  std::vector<StoreFile> files;
  for (const auto& [name, data] : contents) files.push_back({name, asBytes(data)});
  return files;
}

Contents read(ByteView finished) {
  Contents contents;
  for (const StoreFile& f : laidFiles(finished, locatorOf(finished))) {
    contents[f.name] = std::string(asText(f.data));
  }
  return contents;
}

const Contents kPayload = {{"data/manifest.json", "[{\"target\":\"VH.EXE\"}]"},
                           {"data/VH.EXE.bsdiff", std::string(300, 'p') + "BSDIFF40"},
                           {"data/README.txt", "read me\r\n"},
                           {"data/docs/MANUAL.txt", "manual"},
                           {"data/EMPTY", ""}};

Bytes lay(const Contents& contents) {
  auto finished = layPayload(FakeBlank().bytes, views(contents));
  EXPECT_TRUE(finished) << finished.text();
  return finished ? *finished : Bytes();
}

TEST(LaidPayload, ReadsBackEveryFileWhole) {
  const Bytes finished = lay(kPayload);
  EXPECT_EQ(read(finished), kPayload);
  // The image keeps its bytes; the payload starts aligned after it.
  const Bytes blank = FakeBlank().bytes;
  EXPECT_TRUE(std::equal(blank.begin(), blank.begin() + FakeBlank::kRecordAt + format::kMagicSize,
                         finished.begin()));
  EXPECT_TRUE(std::equal(blank.begin() + FakeBlank::kRecordAt + format::kRecordSize, blank.end(),
                         finished.begin() + FakeBlank::kRecordAt + format::kRecordSize));
  EXPECT_EQ(locatorOf(finished).offset % format::kAlignment, 0u);
  EXPECT_GE(locatorOf(finished).offset, blank.size());
}

TEST(LaidPayload, SameFilesInAnyOrderGiveTheSameBytes) {
  std::vector<StoreFile> files = views(kPayload);
  auto first = layPayload(FakeBlank().bytes, files);
  std::reverse(files.begin(), files.end());
  auto second = layPayload(FakeBlank().bytes, files);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, *second);
}

TEST(LaidPayload, BlankOrUnlaidExecutableHasNoFiles) {
  EXPECT_TRUE(read(FakeBlank().bytes).empty());
  // This test program was never laid: its own locator finds nothing.
  const Bytes finished = lay(kPayload);
  EXPECT_TRUE(laidFiles(finished, ownLocator()).empty());
}

TEST(LaidPayload, RefusesWhatIsNotABlankPatcher) {
  const Bytes finished = lay(kPayload);
  Bytes twoRecords = FakeBlank().bytes;
  const Bytes again = FakeBlank().bytes;
  twoRecords.insert(twoRecords.end(), again.begin(), again.end());
  Bytes cutRecord = FakeBlank().bytes;
  cutRecord.resize(FakeBlank::kRecordAt + format::kRecordSize - 1);
  struct Case {
    const char* what;
    Bytes input;
    Contents files;
    std::string error;
  };
  const Case cases[] = {
      {"arbitrary file", Bytes(500, 0x5a), kPayload, "not a blank patcher"},
      {"empty file", Bytes(), kPayload, "not a blank patcher"},
      {"two records", twoRecords, kPayload, "not a blank patcher"},
      {"record cut short", cutRecord, kPayload, "not a blank patcher"},
      {"finished patcher", finished, kPayload, "not a blank patcher: it already carries a payload"},
      {"name outside data/",
       FakeBlank().bytes,
       {{"manifest.json", "x"}},
       "payload file name manifest.json does not begin with data/"},
      {"bare data/",
       FakeBlank().bytes,
       {{"data/", "x"}},
       "payload file name data/ does not begin with data/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto laid = layPayload(c.input, views(c.files));
    ASSERT_FALSE(laid);
    EXPECT_EQ(laid.text(), c.error);
  }
  const std::string x = "x";
  auto twice = layPayload(FakeBlank().bytes, {{"data/A", asBytes(x)}, {"data/A", asBytes(x)}});
  ASSERT_FALSE(twice);
  EXPECT_EQ(twice.text(), "payload file data/A given twice");
}

// Whatever is cut off or changed, every file read back is the one laid in.
void expectOnlyIntactFiles(const Contents& got) {
  for (const auto& [name, data] : got) {
    ASSERT_EQ(kPayload.count(name), 1u) << name;
    EXPECT_EQ(data, kPayload.at(name)) << name;
  }
}

TEST(LaidPayload, CutShortExecutableLosesOnlyTheFilesCutInto) {
  const Bytes finished = lay(kPayload);
  const Locator locator = locatorOf(finished);
  for (std::size_t size = 0; size < finished.size(); ++size) {
    SCOPED_TRACE(size);
    const ByteView cut = ByteView(finished).first(size);
    const auto files = laidFiles(cut, locator);
    Contents got;
    std::size_t end = 0;
    for (const StoreFile& f : files) {
      got[f.name] = std::string(asText(f.data));
      end = std::max<std::size_t>(end, f.data.data() + f.data.size() - finished.data());
    }
    expectOnlyIntactFiles(got);
    EXPECT_LE(end, size);
    if (size < locator.offset + locator.indexSize) {
      EXPECT_TRUE(files.empty());
    }
  }
  // Cut by one byte, only the last file in name order is gone.
  Contents expected = kPayload;
  expected.erase("data/manifest.json");
  EXPECT_EQ(read(ByteView(finished).first(finished.size() - 1)), expected);
}

TEST(LaidPayload, FlippedByteLosesTheIndexOrOneFile) {
  const Bytes finished = lay(kPayload);
  const Locator locator = locatorOf(finished);
  for (std::size_t at = locator.offset; at < finished.size(); ++at) {
    SCOPED_TRACE(at);
    Bytes damaged = finished;
    damaged[at] ^= 0x01;
    const Contents got = read(damaged);
    expectOnlyIntactFiles(got);
    if (at < locator.offset + locator.indexSize) {
      EXPECT_TRUE(got.empty());
    } else {
      EXPECT_EQ(got.size(), kPayload.size() - 1);
    }
  }
}

TEST(LaidPayload, DamagedLocatorFindsNothing) {
  const Bytes finished = lay(kPayload);
  const Locator good = locatorOf(finished);
  const std::uint64_t huge = ~std::uint64_t{0};
  Locator digest = good;
  digest.indexDigest[0] ^= 1;
  for (const Locator& bad : {Locator{huge, good.indexSize, good.indexDigest},
                             Locator{good.offset, huge, good.indexDigest},
                             Locator{good.offset + 1, good.indexSize, good.indexDigest},
                             Locator{good.offset, good.indexSize - 1, good.indexDigest}, digest}) {
    EXPECT_TRUE(laidFiles(finished, bad).empty());
  }
  EXPECT_FALSE(parseLocator(ByteView(finished).first(10)));
}

}  // namespace
}  // namespace vh::payload
