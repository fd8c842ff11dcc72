/*
 * Looks up files in a Store built from name and content pairs.
 */
#include "payload/store.h"

#include <gtest/gtest.h>

namespace vh::payload {
namespace {

// The strings are named locals, so their bytes outlive the store whether or not it copies them.
TEST(Store, ReadsFilesByTheirExactName) {
  const std::string a = "manifest", b = "patch";
  Store store({{"data/manifest.json", asBytes(a)}, {"data/VH.EXE.bsdiff", asBytes(b)}});
  ASSERT_TRUE(store.read("data/manifest.json"));
  EXPECT_EQ(asText(*store.read("data/manifest.json")), a);
  EXPECT_EQ(asText(*store.read("data/VH.EXE.bsdiff")), b);
  // Lookups neither fold case nor normalise paths, and a folder prefix isn't a file.
  for (const char* bad : {"data/vh.exe.bsdiff", "data/", "data", "", "data/./VH.EXE.bsdiff",
                          "data/../data/VH.EXE.bsdiff", "data//VH.EXE.bsdiff", "VH.EXE.bsdiff"}) {
    EXPECT_FALSE(store.read(bad)) << bad;
  }
}

TEST(Store, EmptyFilesAreFiles) {
  Store store({{"data/README.txt", ByteView()}});
  auto read = store.read("data/README.txt");
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->empty());
}

}  // namespace
}  // namespace vh::payload
