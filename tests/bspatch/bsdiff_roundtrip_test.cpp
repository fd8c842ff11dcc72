// Patches made by the classic bsdiff command, applied by the engine and by
// the classic bspatch command: both must rebuild the target exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "bspatch/bspatch.h"
#include "patch_maker.h"
#include "test_data.h"

namespace vh {
namespace {

namespace fs = std::filesystem;
using test::randomBytes;

// Table-like data: fixed-size records with counters, names and padding,
// the kind of content a game's data files hold.
Bytes records(std::size_t count, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out;
  for (std::size_t i = 0; i < count; ++i) {
    std::string name = "item_" + std::to_string(i % 977) + "_" + std::to_string(rng() % 5);
    name.resize(24, '\0');
    out.insert(out.end(), name.begin(), name.end());
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(i >> (8 * k)));
    out.insert(out.end(), 4, static_cast<std::uint8_t>(rng() % 3));
  }
  return out;
}

class BsdiffRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(VHPATCH_BSDIFF) || !fs::exists(VHPATCH_BSPATCH)) {
      GTEST_SKIP() << "the bsdiff commands are not installed";
    }
    dir_.emplace();
  }

  // The classic bspatch's output for `patch`, or nothing if it fails.
  std::optional<Bytes> classicBspatch(ByteView oldData, ByteView patch) {
    dir_->write("old", oldData);
    dir_->write("patch", patch);
    return dir_->run(std::string(VHPATCH_BSPATCH) + " " + dir_->quoted("old") + " " +
                         dir_->quoted("out") + " " + dir_->quoted("patch"),
                     "out");
  }

  void roundTrip(const std::string& name, const Bytes& oldData, const Bytes& newData) {
    SCOPED_TRACE(name);
    std::optional<Bytes> patch = test::bsdiffCommand(*dir_, VHPATCH_BSDIFF, oldData, newData);
    ASSERT_TRUE(patch.has_value());

    Result<Bytes> ours = bspatch(oldData, *patch);
    ASSERT_TRUE(ours.ok()) << ours.text();
    EXPECT_TRUE(*ours == newData) << "engine output differs from the target";
    std::optional<Bytes> classic = classicBspatch(oldData, *patch);
    ASSERT_TRUE(classic.has_value());
    EXPECT_TRUE(*ours == *classic) << "engine output differs from the classic bspatch";
  }

  std::optional<test::ScratchDir> dir_;
};

TEST_F(BsdiffRoundTrip, VariedPairs) {
  Bytes base = records(20000, 1);

  Bytes oneByte = base;
  oneByte[oneByte.size() / 2] ^= 0x5a;

  Bytes shifted = randomBytes(1000, 2);
  shifted.insert(shifted.end(), base.begin(), base.end());

  // A few MB with scattered edits, insertions and a deletion.
  Bytes large = records(100000, 3);
  Bytes edited = large;
  std::mt19937 rng(4);
  for (int i = 0; i < 3000; ++i) edited[rng() % edited.size()] = static_cast<std::uint8_t>(rng());
  Bytes inserted = randomBytes(5000, 5);
  edited.insert(edited.begin() + 1000000, inserted.begin(), inserted.end());
  edited.erase(edited.begin() + 2000000, edited.begin() + 2030000);

  roundTrip("identical", base, base);
  roundTrip("one byte changed", base, oneByte);
  roundTrip("content shifted", base, shifted);
  roundTrip("unrelated random data", randomBytes(50000, 6), randomBytes(60000, 7));
  roundTrip("a few MB of structured data", large, edited);
}

TEST_F(BsdiffRoundTrip, EmptyFilesWithHandMadePatches) {
  // The bsdiff command cannot map an empty file, so these patches are made by hand.
  const Bytes hello = {'h', 'e', 'l', 'l', 'o'};
  const Bytes empty = test::compressBlock({});
  const Bytes toHello = test::patchOf(5, test::compressBlock(test::records({{0, 5, 0}})), empty,
                                      test::compressBlock(hello));
  const Bytes toEmpty = test::patchOf(0, empty, empty, empty);

  Result<Bytes> made = bspatch({}, toHello);
  ASSERT_TRUE(made.ok()) << made.text();
  EXPECT_EQ(*made, hello);
  Result<Bytes> emptied = bspatch(hello, toEmpty);
  ASSERT_TRUE(emptied.ok()) << emptied.text();
  EXPECT_TRUE(emptied->empty());

  EXPECT_EQ(classicBspatch({}, toHello), std::optional<Bytes>(hello));
  EXPECT_EQ(classicBspatch(hello, toEmpty), std::optional<Bytes>(Bytes{}));
}

}  // namespace
}  // namespace vh
