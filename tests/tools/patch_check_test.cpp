// The proof made before the payload is written: the patcher's engine must
// rebuild the target with exactly the expected digest.
#include "release/patch_check.h"

#include <gtest/gtest.h>

#include "patch_data.h"
#include "payload/digest.h"
#include "release/bsdiff_writer.h"

namespace vh::release {
namespace {

// Builds one patch from a 5000-byte source and a copy with byte 10 flipped, then calls checkPatch
// with one argument changed at a time. A wrong digest, source or patch must each be refused. Two
// SHA-256 values pin the digest's spelling.
TEST(PatchCheck, AcceptsOnlyAPatchThatRebuildsTheDigest) {
  Bytes source = test::randomBytes(5000, 1);
  Bytes target = source;
  target[10] ^= 1;
  auto patch = makeBsdiffPatch(source, target);
  ASSERT_TRUE(patch.ok());
  std::string digest = payload::sha(target).value();

  EXPECT_TRUE(checkPatch(source, *patch, digest).ok());

  Status wrongDigest = checkPatch(source, *patch, payload::sha(source).value());
  ASSERT_FALSE(wrongDigest.ok());
  EXPECT_EQ(wrongDigest.text(), "the patch does not rebuild the target (digest differs)");

  // Byte 4000 lies far from the edit, but bsdiff output is computed from source bytes, so this
  // change still reaches the rebuilt target.
  Bytes otherSource = source;
  otherSource[4000] ^= 1;
  EXPECT_FALSE(checkPatch(otherSource, *patch, digest).ok());

  // Twenty bytes end inside bsdiff's 32-byte header, so applying fails before a digest can be
  // compared.
  Bytes cut(patch->begin(), patch->begin() + 20);
  Status damaged = checkPatch(source, cut, digest);
  ASSERT_FALSE(damaged.ok());
  EXPECT_EQ(damaged.text(), "the patch does not apply: bad patch data");
}

TEST(PatchCheck, DigestsAreLowerCaseHex) {
  EXPECT_EQ(payload::sha({}).value(),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  Bytes abc = {'a', 'b', 'c'};
  EXPECT_EQ(payload::sha(abc).value(),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace vh::release
