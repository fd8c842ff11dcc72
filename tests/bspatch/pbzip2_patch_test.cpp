// A patch made by the bsdiff command whose three blocks were compressed
// again by pbzip2, several streams each, applied by the vh-bspatch command.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "bspatch/format_int.h"
#include "libbz2_reference.h"
#include "patch_maker.h"
#include "test_data.h"

namespace vh {
namespace {

namespace fs = std::filesystem;

TEST(Pbzip2Patch, AppliesWithBlocksOfManyStreams) {
  for (const char* program : {VHPATCH_BSDIFF, VHPATCH_PBZIP2, VHPATCH_VH_BSPATCH}) {
    if (!fs::exists(program)) GTEST_SKIP() << program << " is not there";
  }
  test::ScratchDir dir;
  // Edits all over, and new data at the end, so that the difference and
  // extra blocks take several 100 kB pieces each.
  const Bytes oldData = test::mixedBytes(400000, 1);
  Bytes newData = oldData;
  std::mt19937 rng(2);
  for (int i = 0; i < 4000; ++i)
    newData[rng() % newData.size()] ^= static_cast<std::uint8_t>(rng());
  const Bytes added = test::randomBytes(250000, 3);
  newData.insert(newData.end(), added.begin(), added.end());

  std::optional<Bytes> patch = test::bsdiffCommand(dir, VHPATCH_BSDIFF, oldData, newData);
  ASSERT_TRUE(patch.has_value());
  // After the 8 magic bytes the header holds the control length at 8, the difference length at 16
  // and the new size at 24, so the blocks begin at 32.
  const auto ctrlLen = static_cast<std::size_t>(readFormatInt(patch->data() + 8));
  const auto diffLen = static_cast<std::size_t>(readFormatInt(patch->data() + 16));
  // The extra block has no length in the header: it is whatever follows the other two.
  const ByteView blocks[] = {ByteView(*patch).subspan(32, ctrlLen),
                             ByteView(*patch).subspan(32 + ctrlLen, diffLen),
                             ByteView(*patch).subspan(32 + ctrlLen + diffLen)};
  Bytes again[3];
  const int levels[] = {1, 9, 5};
  for (int i = 0; i < 3; ++i) {
    // pbzip2 needs the plain bytes, so each block is unpacked first.
    Result<Bytes> block = test::bz2Reference(blocks[i]);
    ASSERT_TRUE(block.ok()) << block.text();
    dir.write("block", *block);
    std::optional<Bytes> compressed =
        dir.run(std::string(VHPATCH_PBZIP2) + " -c -b1 -p2 -" + std::to_string(levels[i]) + " " +
                    dir.quoted("block") + " > " + dir.quoted("block.bz2"),
                "block.bz2");
    ASSERT_TRUE(compressed.has_value());
    again[i] = *compressed;
  }
  // Only the difference and extra blocks must have several streams; how large the control block
  // gets depends on the matches bsdiff finds.
  EXPECT_GT(test::streamCount(again[1]), 1);
  EXPECT_GT(test::streamCount(again[2]), 1);
  // The header must carry the new compressed lengths, or the blocks would be split in the wrong
  // places.
  const Bytes repacked =
      test::patchOf(static_cast<std::int64_t>(newData.size()), again[0], again[1], again[2]);

  dir.write("old", oldData);
  dir.write("patch", repacked);
  // bsdiffCommand left the expected file under the name "new" in this same directory. run removes
  // it before starting the command, so the comparison below can only see what vh-bspatch wrote.
  std::optional<Bytes> built = dir.run(std::string(VHPATCH_VH_BSPATCH) + " " + dir.quoted("old") +
                                           " " + dir.quoted("patch") + " " + dir.quoted("new"),
                                       "new");
  ASSERT_TRUE(built.has_value()) << "vh-bspatch failed";
  EXPECT_TRUE(*built == newData);
}

}  // namespace
}  // namespace vh
