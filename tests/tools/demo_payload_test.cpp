// The committed demo payload (data/): its files, the manifest's rows and
// names, and the byte-level rules of the language list and the documents.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "payload/manifest.h"
#include "tree.h"

namespace vh {
namespace {

namespace fs = std::filesystem;

// Built from the source folder fixed at compile time, so the tests do not depend on the folder
// they are run from.
const fs::path kData = fs::path(VHPATCH_SOURCE_DIR) / "data";
const fs::path kDocs = fs::path(VHPATCH_SOURCE_DIR) / "tools/demo-docs";

std::string dataFile(const std::string& name) { return test::readFileText(kData / name); }

bool isAscii(const std::string& s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Well-formed UTF-8 as far as a text file needs: lead bytes and the right
// number of continuation bytes.
bool isUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    // Leads 0xc0 and 0xc1 could only start overlong forms; they fall through to the last branch
    // and are refused, as are stray continuation bytes and leads from 0xf5 up.
    if (c >= 0xc2 && c < 0xe0) {
      extra = 1;
    } else if (c >= 0xe0 && c < 0xf0) {
      extra = 2;
    } else if (c >= 0xf0 && c < 0xf5) {
      extra = 3;
    } else if (c >= 0x80) {
      return false;
    }
    // Refuses a sequence cut off by the end of the text and keeps s[i + k] in range: a final 0xc3
    // has one byte left and needs one more, so 1 <= 1 fails it.
    if (s.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

// An 8.3 name: one to eight characters, a dot, one to three.
bool isShortName(const std::string& name) {
  std::size_t dot = name.find('.');
  // For "EnSCRIPT.DAT" the dot is at 8 and 12 - 8 - 1 = 3 characters follow, so both parts are
  // just at their limits. A second dot is refused.
  return dot != std::string::npos && dot >= 1 && dot <= 8 && name.size() - dot - 1 >= 1 &&
         name.size() - dot - 1 <= 3 && name.find('.', dot + 1) == std::string::npos;
}

// Only the letters a to z fail, so digits, dots and underscores pass.
bool isUpper(const std::string& s) {
  for (char c : s) {
    if (c >= 'a' && c <= 'z') return false;
  }
  return true;
}

// With no '/' in the path, rfind gives npos, and npos + 1 wraps to 0, which returns the whole
// path.
std::string lastElement(const std::string& path) { return path.substr(path.rfind('/') + 1); }

TEST(DemoPayload, HoldsTheManifestTwelvePatchesAndFourDocuments) {
  auto rows = decodeManifest(asBytes(dataFile("manifest.json")));
  ASSERT_TRUE(rows.ok()) << rows.text();
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"VH.EXE", "VH.EXE"},
      {"DATA/FONTS.DAT", "DATA/FONTS.DAT"},
      {"DATA/INTERFAC.DAT", "DATA/INTERFAC.DAT"},
      {"DATA/PORTRAIT.DAT", "DATA/PORTRAIT.DAT"},
      {"DATA/SHAPES.DAT", "DATA/SHAPES.DAT"},
      {"DATA/MONSTERS.DAT", "DATA/MONSTERS.DAT"},
      {"DATA/TABLES.DAT", "DATA/TABLES.DAT"},
      {"SCRIPT/TEXT.IDX", "SCRIPT/TEXT.IDX"},
      {"SCRIPT/EnSCRIPT.DAT", "SCRIPT/SCRIPT.DAT"},
      {"SCRIPT/PtSCRIPT.DAT", "SCRIPT/SCRIPT.DAT"},
      {"SCRIPT/SpSCRIPT.DAT", "SCRIPT/SCRIPT.DAT"},
      {"SAVE/NEWGAME.SAV", "SAVE/NEWGAME.SAV"},
  };
  // Must stop the test on a mismatch, because the loop below indexes expected by the manifest's
  // row number.
  ASSERT_EQ(rows->size(), expected.size());

  // Starts with the files that no row names; the loop adds each row's patch, and the result is
  // compared with the folder at the end.
  std::set<std::string> files = {"manifest.json", "LANGUAGE.TXT", "README.txt",
                                 "HOW_TO_CREATE_A_NEW_LANGUAGE.txt", "MANUAL.txt"};
  std::int64_t total = 0;
  std::size_t patchBytes = 0;
  for (std::size_t i = 0; i < rows->size(); ++i) {
    const entry& e = (*rows)[i];
    SCOPED_TRACE(e.Target);
    EXPECT_EQ(e.Target, expected[i].first);
    EXPECT_EQ(e.Source, expected[i].second);
    // Patches are named after the target, not the source: three rows share SCRIPT/SCRIPT.DAT as
    // their source and would otherwise collide.
    EXPECT_EQ(e.Patch, lastElement(e.Target) + ".bsdiff");
    for (const std::string* digest : {&e.SrcSha, &e.DstSha}) {
      EXPECT_EQ(digest->size(), 64u);
      EXPECT_EQ(digest->find_first_not_of("0123456789abcdef"), std::string::npos);
    }
    // The patch's header states the same new size as the manifest.
    std::string patch = dataFile(e.Patch);
    // A BSDIFF40 header is 32 bytes long, and its last eight, from offset 24, hold the new size.
    ASSERT_GE(patch.size(), 32u);
    std::int64_t newSize = 0;
    // The size is little-endian, so the bytes are taken from the highest down: 00 01 followed by
    // six zeros gives 1 * 256 + 0 = 256.
    for (int k = 7; k >= 0; --k)
      newSize = newSize * 256 + static_cast<unsigned char>(patch[24 + static_cast<std::size_t>(k)]);
    EXPECT_EQ(newSize, e.DstSize);
    files.insert(e.Patch);
    total += e.DstSize;
    patchBytes += patch.size();

    // Short upper-case names at most one folder deep; a derived file begins
    // with its language code as a capital and a small letter.
    for (const std::string* path : {&e.Target, &e.Source}) {
      std::size_t slash = path->find('/');
      // "DATA/FONTS.DAT" passes with one slash and "VH.EXE" with none; a second slash fails.
      EXPECT_TRUE(slash == std::string::npos || path->find('/', slash + 1) == std::string::npos);
      if (slash != std::string::npos) {
        EXPECT_TRUE(isUpper(path->substr(0, slash)));
      }
      EXPECT_TRUE(isShortName(lastElement(*path))) << *path;
    }
    EXPECT_TRUE(isUpper(e.Source));
    if (e.inPlace()) {
      EXPECT_TRUE(isUpper(e.Target));
    } else {
      std::string name = lastElement(e.Target);
      EXPECT_TRUE(name[0] >= 'A' && name[0] <= 'Z' && name[1] >= 'a' && name[1] <= 'z');
      // The language prefix is cut off first, so "PtSCRIPT.DAT" is checked as "SCRIPT.DAT".
      EXPECT_TRUE(isUpper(name.substr(2)));
    }
  }
  // A game of the release's size: about 22 MB of targets, the executable
  // about 15 MB, and patches small enough to keep in the repository.
  EXPECT_GT(total, 20'000'000);
  EXPECT_LT(total, 24'000'000);
  EXPECT_GT((*rows)[0].DstSize, 14'000'000);
  EXPECT_LT((*rows)[0].DstSize, 16'000'000);
  EXPECT_LT(patchBytes, 600'000u);

  std::set<std::string> present;
  // readTree lists folders too, with a trailing '/', so a stray subfolder fails the comparison
  // just as a stray or absent file does.
  for (const auto& [name, content] : test::readTree(kData)) present.insert(name);
  EXPECT_EQ(present, files);
}

TEST(DemoPayload, LanguageListNamesTheDerivedFiles) {
  // Compared as one exact text, which also fixes the line ends: a single LF between the entries
  // and none after the last.
  EXPECT_EQ(dataFile("LANGUAGE.TXT"), "PT=Portuguese=PtSCRIPT.DAT\nSP=Spanish=SpSCRIPT.DAT");
  auto rows = decodeManifest(asBytes(dataFile("manifest.json")));
  ASSERT_TRUE(rows.ok());
  std::set<std::string> derived;
  for (const entry& e : *rows) {
    if (!e.inPlace()) derived.insert(lastElement(e.Target));
  }
  // Ties the list to the manifest: each file the list names must be the target of a row that is
  // not in place.
  EXPECT_EQ(derived.count("PtSCRIPT.DAT"), 1u);
  EXPECT_EQ(derived.count("SpSCRIPT.DAT"), 1u);
}

TEST(DemoPayload, ReadmeIsAsciiWithCrLfOnEveryLine) {
  std::string readme = dataFile("README.txt");
  ASSERT_FALSE(readme.empty());
  EXPECT_TRUE(isAscii(readme));
  ASSERT_GE(readme.size(), 2u);
  EXPECT_EQ(readme.substr(readme.size() - 2), "\r\n");
  // Checks the pairing from both sides, since a CR without its LF is as wrong as an LF without its
  // CR.
  for (std::size_t i = 0; i < readme.size(); ++i) {
    if (readme[i] == '\n') {
      EXPECT_TRUE(i > 0 && readme[i - 1] == '\r') << "bare LF at " << i;
    }
    if (readme[i] == '\r') {
      EXPECT_TRUE(i + 1 < readme.size() && readme[i + 1] == '\n') << "bare CR at " << i;
    }
  }
  for (const char* topic : {"v2.10", "-lan PT", "-lan SP", "VH-Multilingual-Docs",
                            "VH-Multilingual-Backup", "VH.EXE", "SCRIPT\\PtSCRIPT.DAT"}) {
    EXPECT_NE(readme.find(topic), std::string::npos) << topic;
  }
}

TEST(DemoPayload, GuideIsAsciiWithLfAndNoneAfterTheLastLine) {
  std::string guide = dataFile("HOW_TO_CREATE_A_NEW_LANGUAGE.txt");
  // A missing file reads as empty text, so this stops the test before back() is called on an empty
  // string.
  ASSERT_FALSE(guide.empty());
  EXPECT_TRUE(isAscii(guide));
  EXPECT_EQ(guide.find('\r'), std::string::npos);
  EXPECT_NE(guide.back(), '\n');
  // Shows that the guide has more than one line, so LF really is its separator.
  EXPECT_NE(guide.find('\n'), std::string::npos);
}

TEST(DemoPayload, ManualIsUtf8WithoutBomEndingInOneLf) {
  std::string manual = dataFile("MANUAL.txt");
  // Two bytes are needed for the look at the last but one below.
  ASSERT_GE(manual.size(), 2u);
  EXPECT_TRUE(isUtf8(manual));
  // Plain ASCII would also pass isUtf8, so this makes sure that multi-byte sequences were really
  // checked.
  EXPECT_FALSE(isAscii(manual));  // Portuguese has accented letters
  EXPECT_NE(manual.substr(0, 3), "\xef\xbb\xbf");
  EXPECT_EQ(manual.find('\r'), std::string::npos);
  EXPECT_EQ(manual.back(), '\n');
  // Together with the line above, allows exactly one LF at the end, with no blank line before it.
  EXPECT_NE(manual[manual.size() - 2], '\n');
}

// An edit to a document under tools/demo-docs must be carried over to its copy in data/, and the
// other way round, or this fails.
TEST(DemoPayload, DocumentsAreTheirSourcesByteForByte) {
  for (const char* name :
       {"LANGUAGE.TXT", "README.txt", "HOW_TO_CREATE_A_NEW_LANGUAGE.txt", "MANUAL.txt"}) {
    EXPECT_EQ(dataFile(name), test::readFileText(kDocs / name)) << name;
  }
}

}  // namespace
}  // namespace vh
