// Patches made by the classic bsdiff command, applied by the engine and by
// the classic bspatch command: both must rebuild the target exactly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "bspatch/bspatch.h"
#include "patch_maker.h"

namespace vh {
namespace {

namespace fs = std::filesystem;

Bytes readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& path, ByteView data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

std::string quoted(const fs::path& p) {
  std::string out = "'";
  out.append(p.string());
  out.push_back('\'');
  return out;
}

Bytes randomBytes(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(rng());
  return out;
}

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
    std::random_device seed;
    dir_ = fs::temp_directory_path() / ("vh-bspatch-test-" + std::to_string(seed()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  // The classic bspatch's output for `patch`, or nothing if it fails.
  std::optional<Bytes> classicBspatch(ByteView oldData, ByteView patch) {
    writeAll(dir_ / "old", oldData);
    writeAll(dir_ / "patch", patch);
    std::string cmd = std::string(VHPATCH_BSPATCH) + " " + quoted(dir_ / "old") + " " +
                      quoted(dir_ / "out") + " " + quoted(dir_ / "patch") + " 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return std::nullopt;
    return readAll(dir_ / "out");
  }

  void roundTrip(const std::string& name, const Bytes& oldData, const Bytes& newData) {
    SCOPED_TRACE(name);
    writeAll(dir_ / "old", oldData);
    writeAll(dir_ / "new", newData);
    std::string cmd = std::string(VHPATCH_BSDIFF) + " " + quoted(dir_ / "old") + " " +
                      quoted(dir_ / "new") + " " + quoted(dir_ / "patch");
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    Bytes patch = readAll(dir_ / "patch");

    Result<Bytes> ours = bspatch(oldData, patch);
    ASSERT_TRUE(ours.ok()) << ours.text();
    EXPECT_TRUE(*ours == newData) << "engine output differs from the target";
    std::optional<Bytes> classic = classicBspatch(oldData, patch);
    ASSERT_TRUE(classic.has_value());
    EXPECT_TRUE(*ours == *classic) << "engine output differs from the classic bspatch";
  }

  fs::path dir_;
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
