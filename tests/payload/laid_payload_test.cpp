/*
 * Lays a small payload into a made-up blank executable and reads it back through a store, as a
 * finished patcher would. Laying fills the locator record inside the image and appends an index
 * and the file contents; reading goes from the locator to the index and from there to single
 * files. The damage tests then cut or flip the result at each position and require that a file
 * comes back whole or not at all. Most tests go through lay and read, which share kPayload as the
 * reference.
 */
#include "payload/laid_payload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "faulty_file_system.h"
#include "payload/laid_format.h"
#include "platform/platform.h"

namespace vh::payload {
namespace {

// A stand-in for a linked blank patcher: some image bytes around one empty
// locator record, at a known place.
struct FakeBlank {
  // The image is 40 filler bytes, the record, then 23 more filler bytes, so both sides of the
  // record can be checked for changes.
  static constexpr std::size_t kRecordAt = 40;
  Bytes bytes;

  FakeBlank() : bytes(kRecordAt, 0x5a) {
    // The format gives the magic as its complement, so each byte is inverted back to form the real
    // one.
    for (std::uint8_t inverted : format::kInvertedMagic) {
      bytes.push_back(static_cast<std::uint8_t>(~inverted));
    }
    // Everything in the record after the magic stays zero, which is what marks it as not yet
    // filled.
    bytes.resize(kRecordAt + format::kRecordSize, 0);
    bytes.resize(bytes.size() + 23, 0xa5);  // not a multiple of the alignment
  }
};

// The bytes must reach at least to the end of the record, because subspan does not check its
// range.
Locator locatorOf(ByteView finished) {
  return *parseLocator(finished.subspan(FakeBlank::kRecordAt, format::kRecordSize));
}

using Contents = std::map<std::string, std::string>;

// The map hands out its names in byte order, so this list is sorted; a test of another order has
// to rearrange it.
std::vector<StoreFile> views(const Contents& contents) {
  std::vector<StoreFile> files;
  for (const auto& [name, data] : contents) files.push_back({name, asBytes(data)});
  return files;
}

// An executable file holding some bytes, removed afterwards.
class ExecutableFile {
 public:
  // The random number keeps test programs running at the same time from sharing a file. A
  // constructor cannot use ASSERT, so a failed write is only recorded.
  explicit ExecutableFile(ByteView bytes)
      : path_((std::filesystem::temp_directory_path() /
               ("vh-laid-" + std::to_string(std::random_device()()) + ".bin"))
                  .string()) {
    EXPECT_TRUE(platform::realFileSystem().writeFile(path_, bytes, {}));
  }
  ~ExecutableFile() { (void)platform::realFileSystem().remove(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

Contents askedNames();

// What a patcher whose executable file holds `executable` reads of each
// file of the payload, through `locator`.
Contents read(ByteView executable, const Locator& locator) {
  ExecutableFile file(executable);
  // The store reads from the file on demand, so the file is declared first and is removed only
  // after the store is gone.
  const Store store = laidStore(platform::realFileSystem(), file.path(), locator);
  Contents contents;
  // Only the names are used here. A file that cannot be read is left out of the result, so lost
  // files show up as missing entries.
  for (const auto& [name, data] : askedNames()) {
    if (auto got = store.read(name)) contents[name] = std::string(asText(*got));
  }
  return contents;
}

Contents read(ByteView finished) { return read(finished, locatorOf(finished)); }

// In byte order capitals come before small letters: EMPTY, README.txt, VH.EXE.bsdiff,
// docs/MANUAL.txt, manifest.json. The cut tests rely on the manifest being last and not empty.
const Contents kPayload = {{"data/manifest.json", "[{\"target\":\"VH.EXE\"}]"},
                           {"data/VH.EXE.bsdiff", std::string(300, 'p') + "BSDIFF40"},
                           {"data/README.txt", "read me\r\n"},
                           {"data/docs/MANUAL.txt", "manual"},
                           {"data/EMPTY", ""}};

// Every name laid in, and one never laid.
Contents askedNames() {
  Contents names = kPayload;
  names["data/NEVER"] = "";
  return names;
}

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
  // The comparison stops after the magic, because the rest of the record is where the locator is
  // written.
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
  // The locator comes from the running test program, not from the file, so even a good payload
  // must stay unseen.
  EXPECT_TRUE(read(finished, ownLocator()).empty());
}

// The executable is never read whole: the index is read at the start, and
// each file's byte range only when it is asked for.
TEST(LaidPayload, ReadsTheIndexThenOnlyTheFilesAskedFor) {
  const Bytes finished = lay(kPayload);
  ExecutableFile file(finished);
  test::FaultyFileSystem counting(platform::realFileSystem());
  std::vector<std::string> ops;
  // The hook always returns false, so nothing fails and it serves only to record the operations.
  counting.failIf = [&](const std::string& op, const std::string&) {
    ops.push_back(op);
    return false;
  };
  const Store store = laidStore(counting, file.path(), locatorOf(finished));
  EXPECT_EQ(ops, std::vector<std::string>{"readRange"});
  auto readme = store.read("data/README.txt");
  ASSERT_TRUE(readme) << readme.text();
  EXPECT_EQ(asText(*readme), kPayload.at("data/README.txt"));
  EXPECT_EQ(ops, (std::vector<std::string>{"readRange", "readRange"}));
  // The index alone answers for an unknown name, so the count of reads stays at two.
  EXPECT_FALSE(store.read("data/NEVER"));
  EXPECT_EQ(ops.size(), 2u);
  // A file that can no longer be read is absent alone.
  counting.failIf = [](const std::string&, const std::string&) { return true; };
  // The error names the executable, since that is the file being read, and not the payload file
  // asked for.
  EXPECT_EQ(store.read("data/README.txt").text(), "read " + file.path() + ": injected failure");
}

TEST(LaidPayload, RefusesWhatIsNotABlankPatcher) {
  const Bytes finished = lay(kPayload);
  // Two blanks joined end to end hold two records, which leaves no single place for the locator.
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
  // A map cannot hold a name twice, so this list is written out by hand.
  auto twice = layPayload(FakeBlank().bytes, {{"data/A", asBytes(x)}, {"data/A", asBytes(x)}});
  ASSERT_FALSE(twice);
  EXPECT_EQ(twice.text(), "payload file data/A given twice");
}

// Whatever is cut off or changed, every file read back is the one laid in.
void expectOnlyIntactFiles(const Contents& got) {
  for (const auto& [name, data] : got) {
    // A failed ASSERT leaves only this helper, but that is enough to keep at() from throwing on an
    // unknown name.
    ASSERT_EQ(kPayload.count(name), 1u) << name;
    EXPECT_EQ(data, kPayload.at(name)) << name;
  }
}

TEST(LaidPayload, CutShortExecutableLosesOnlyTheFilesCutInto) {
  const Bytes finished = lay(kPayload);
  const Locator locator = locatorOf(finished);
  for (std::size_t size = 0; size < finished.size(); ++size) {
    SCOPED_TRACE(size);
    // The locator is taken from the whole file, so that cuts before or inside the record can be
    // tested as well.
    const Contents got = read(ByteView(finished).first(size), locator);
    expectOnlyIntactFiles(got);
    // The digest covers the whole index, so an index short of even one byte gives no files, not a
    // part of them.
    if (size < locator.offset + locator.indexSize) {
      EXPECT_TRUE(got.empty());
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
  // Starting at the index leaves the locator record untouched, so read can take it from the
  // damaged copy.
  for (std::size_t at = locator.offset; at < finished.size(); ++at) {
    SCOPED_TRACE(at);
    Bytes damaged = finished;
    damaged[at] ^= 0x01;
    const Contents got = read(damaged);
    expectOnlyIntactFiles(got);
    if (at < locator.offset + locator.indexSize) {
      EXPECT_TRUE(got.empty());
    } else {
      // Exactly one file is lost for each byte, so no byte after the index may be padding.
      // data/EMPTY owns no byte and survives every flip here.
      EXPECT_EQ(got.size(), kPayload.size() - 1);
    }
  }
}

TEST(LaidPayload, DamagedLocatorFindsNothing) {
  const Bytes finished = lay(kPayload);
  const Locator good = locatorOf(finished);
  // The largest value makes a sum of offset and size wrap: huge + n gives n - 1, which a plain
  // end-of-range check would accept.
  const std::uint64_t huge = ~std::uint64_t{0};
  Locator digest = good;
  digest.indexDigest[0] ^= 1;
  // Beyond the two huge values, the ranges still lie inside the file: one is shifted by a byte,
  // one is a byte short and one is right but has a wrong digest. Only the digest comparison can
  // refuse these.
  for (const Locator& bad : {Locator{huge, good.indexSize, good.indexDigest},
                             Locator{good.offset, huge, good.indexDigest},
                             Locator{good.offset + 1, good.indexSize, good.indexDigest},
                             Locator{good.offset, good.indexSize - 1, good.indexDigest}, digest}) {
    EXPECT_TRUE(read(finished, bad).empty());
  }
  EXPECT_FALSE(parseLocator(ByteView(finished).first(10)));
}

}  // namespace
}  // namespace vh::payload
