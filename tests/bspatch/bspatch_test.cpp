// Hand-made patches for every header and control-record rule of the format.
#include "bspatch/bspatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "patch_maker.h"

namespace vh {
namespace {

using test::encodeInt;
using test::patchOf;
using test::patchWithHeader;
using test::records;

// Large enough that adding anything positive overflows. Two seeks of kMax from position 0 wrap
// round to -2, so five bytes read from there are two outside old, which count as 0, and then
// "abc".
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// Takes the length because a literal such as "\0\0abc" would end at its first zero byte if it went
// through std::string.
Bytes text(const char* s, std::size_t n) { return Bytes(s, s + n); }
Bytes bz(const Bytes& data) { return test::compressBlock(data); }
// bz("") is a complete bzip2 stream that holds no bytes, which is not the same as a block of
// length zero.
Bytes bz(const std::string& s) { return bz(text(s)); }
// As a diff block this raises each old byte by one, and gives plain 1 where the position lies
// outside old.
Bytes ones(std::size_t n) { return Bytes(n, 1); }

// A case expects either output or an error, never both: a filled `error` means that `output` is
// not looked at.
struct Case {
  std::string name;
  Bytes old;
  Bytes patch;
  Bytes output;       // expected when `error` is empty
  std::string error;  // expected error text
};

// Takes its own copy, so the caller's patch stays whole. The size must not exceed the current one,
// or resize would add zero bytes instead of cutting.
Bytes cut(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

// patchWithHeader takes ctrlLen, diffLen and newSize in that order, then the bytes after the
// header. The cases with newSize 0 succeed whatever the blocks hold, which lets the length rules
// be tested without valid blocks.
std::vector<Case> headerCases() {
  const Bytes garbage = text("garbage!");
  const Bytes zero = encodeInt(0);
  // The format stores a magnitude with the sign in the top bit of the eighth byte, so zero has
  // this second form, which must be read as 0.
  const Bytes minusZero = {0, 0, 0, 0, 0, 0, 0, 0x80};
  const Bytes body = bz("");
  // The exact size sets the limit: bodySize + 1 is refused, while (bodySize - 1) + 1 just fits and
  // is accepted. Signed because encodeInt also has to take negative lengths.
  const auto bodySize = static_cast<std::int64_t>(body.size());
  return {
      {"31-byte patch", {}, cut(patchWithHeader(zero, zero, zero, {}), 31), {}, "bad patch data"},
      {"wrong magic",
       {},
       text(std::string("BSDIFF41") + std::string(24, '\0')),
       {},
       "bad patch data"},
      {"32-byte header with newSize 0", text("old"), patchWithHeader(zero, zero, zero, {}), {}, ""},
      {"newSize 0 never reads its garbage blocks",
       text("old"),
       patchOf(0, garbage, garbage, garbage),
       {},
       ""},
      {"negative zero is zero", {}, patchWithHeader(minusZero, minusZero, minusZero, {}), {}, ""},
      {"negative ctrlLen",
       {},
       patchWithHeader(encodeInt(-1), zero, zero, body),
       {},
       "bad patch header"},
      {"negative diffLen",
       {},
       patchWithHeader(zero, encodeInt(-5), zero, body),
       {},
       "bad patch header"},
      {"negative newSize",
       {},
       patchWithHeader(zero, zero, encodeInt(-1), body),
       {},
       "bad patch header"},
      {"ctrlLen + diffLen overflows",
       {},
       patchWithHeader(encodeInt(kMax), encodeInt(kMax), zero, body),
       {},
       "bad patch header"},
      {"ctrlLen + diffLen one past the patch",
       {},
       patchWithHeader(encodeInt(bodySize), encodeInt(1), zero, body),
       {},
       "bad patch header"},
      {"ctrlLen + diffLen exactly the patch",
       {},
       patchWithHeader(encodeInt(bodySize - 1), encodeInt(1), zero, body),
       {},
       ""},
  };
}

// A record is {addLen, copyLen, seek}, and patchOf takes newSize, then the control, diff and extra
// blocks. In the case that seeks before old, {4, 0, -10} turns "ABCD" into "BCDE" and leaves the
// old position at 4 - 10 = -6. The next 8 bytes start there: six lie before old and give 1 each,
// then "AB" becomes "BC".
std::vector<Case> recordCases() {
  // Stands in for a block that must not be read. Touching it would give "not bzip2 data" in place
  // of the expected result.
  const Bytes garbage = text("garbage!");
  const Bytes noBytes = bz("");
  // Two records take 48 bytes, so 34 leaves the first whole and 10 bytes of the second. With
  // newSize 3 the first record finishes the output and the cut is never noticed; with newSize 6
  // the second is needed and the read fails.
  const Bytes cutRecord = cut(records({{3, 0, 0}, {0, 0, 0}}), 34);
  Bytes varied(5000);
  // Varied content keeps the compressed block from shrinking to almost nothing, so that half of it
  // is still a real beginning. The remainder by 251 fits in a byte.
  for (std::size_t i = 0; i < varied.size(); ++i)
    varied[i] = static_cast<std::uint8_t>(i * i % 251);
  // The cut falls in the compressed data, so the error is "bzip2 data ends early". A whole stream
  // that merely holds too few bytes, such as ones(3) where 6 are asked for, gives the other
  // message.
  Bytes cutDiff = bz(varied);
  cutDiff.resize(cutDiff.size() / 2);
  // Old bytes plus one each: "ABCD" becomes "BCDE".
  return {
      {"empty old file",
       {},
       patchOf(5, bz(records({{0, 5, 0}})), noBytes, bz("hello")),
       text("hello"),
       ""},
      {"add and copy", text("ABCD"), patchOf(6, bz(records({{4, 2, 0}})), bz(ones(4)), bz("xy")),
       text("BCDExy"), ""},
      {"addLen exactly the room", text("ABCD"),
       patchOf(4, bz(records({{4, 0, 0}})), bz(ones(4)), garbage), text("BCDE"), ""},
      {"addLen beyond the room fails before the diff block is read",
       text("ABCD"),
       patchOf(4, bz(records({{5, 0, 0}})), garbage, garbage),
       {},
       "corrupt patch"},
      {"copyLen beyond the room",
       text("ABCD"),
       patchOf(4, bz(records({{2, 3, 0}})), bz(ones(2)), garbage),
       {},
       "corrupt patch"},
      {"newPos + copyLen overflows",
       text("ABCD"),
       patchOf(4, bz(records({{1, kMax, 0}})), bz(ones(1)), garbage),
       {},
       "corrupt patch"},
      {"negative addLen",
       {},
       patchOf(4, bz(records({{-1, 0, 0}})), noBytes, noBytes),
       {},
       "corrupt patch"},
      {"negative copyLen",
       {},
       patchOf(4, bz(records({{0, -1, 0}})), noBytes, noBytes),
       {},
       "corrupt patch"},
      {"seek before the start of old", text("ABCDEFGH"),
       patchOf(12, bz(records({{4, 0, -10}, {8, 0, 0}})), bz(ones(12)), noBytes),
       text("BCDE\1\1\1\1\1\1BC"), ""},
      {"old shorter than the positions touched", text("abc"),
       patchOf(6, bz(records({{6, 0, 0}})), bz(text("\1\1\1xyz")), noBytes), text("bcdxyz"), ""},
      {"diff block with fewer bytes than asked",
       text("abcdef"),
       patchOf(6, bz(records({{6, 0, 0}})), bz(ones(3)), noBytes),
       {},
       "bzip2 stream ends before the bytes asked for"},
      {"diff block cut short",
       Bytes(5000, 1),
       patchOf(5000, bz(records({{5000, 0, 0}})), cutDiff, noBytes),
       {},
       "bzip2 data ends early"},
      {"diff block that is no bzip2 data",
       text("abc"),
       patchOf(3, bz(records({{3, 0, 0}})), garbage, noBytes),
       {},
       "not bzip2 data"},
      {"addLen 0 leaves an invalid diff block unread",
       {},
       patchOf(3, bz(records({{0, 3, 0}})), garbage, bz("xyz")),
       text("xyz"),
       ""},
      {"copyLen 0 leaves an invalid extra block unread", text("abc"),
       patchOf(3, bz(records({{3, 0, 0}})), bz(Bytes(3, 0)), garbage), text("abc"), ""},
      {"cut control record that is never needed", text("abc"),
       patchOf(3, bz(cutRecord), bz(Bytes(3, 0)), noBytes), text("abc"), ""},
      {"cut control record that is needed",
       text("abc"),
       patchOf(6, bz(cutRecord), bz(Bytes(3, 0)), noBytes),
       {},
       "bzip2 stream ends before the bytes asked for"},
      {"records past newSize are never examined", text("abc"),
       patchOf(3, bz(records({{3, 0, 0}, {-1, -1, 0}})), bz(Bytes(3, 0)), noBytes), text("abc"),
       ""},
      {"oldPos wraps round through INT64_MAX", text("abcdef"),
       patchOf(5, bz(records({{0, 0, kMax}, {0, 0, kMax}, {5, 0, 0}})), bz(Bytes(5, 0)), noBytes),
       text("\0\0abc", 5), ""},
      {"positions past INT64_MAX are outside old", text("abcdef"),
       patchOf(4, bz(records({{0, 0, kMax - 1}, {4, 0, 0}})), bz(ones(4)), noBytes), ones(4), ""},
      {"newSize too large to allocate",
       {},
       patchOf(kMax, bz(records({{1, 0, 0}})), bz(ones(1)), noBytes),
       {},
       "patch output too large"},
  };
}

// A failed ASSERT leaves only this function, so the loops that call it go on to the next case.
void check(const Case& c) {
  SCOPED_TRACE(c.name);
  Result<Bytes> out = bspatch(c.old, c.patch);
  if (c.error.empty()) {
    // Has to stop here on failure, because the next line dereferences the result.
    ASSERT_TRUE(out.ok()) << out.text();
    EXPECT_EQ(*out, c.output);
  } else {
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.text(), c.error);
  }
}

TEST(Bspatch, HeaderRules) {
  for (const Case& c : headerCases()) check(c);
}

TEST(Bspatch, ControlRecordRules) {
  for (const Case& c : recordCases()) check(c);
}

}  // namespace
}  // namespace vh
