// The longest-match search against a brute-force search over every position,
// and the classic maker's search beside it.
#include "release/suffix_matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "patch_data.h"

namespace vh::release {
namespace {

// Counts agreeing bytes from the front, stopping at the shorter view's end, so an empty view gives
// 0.
std::int64_t commonLength(ByteView a, ByteView b) {
  std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return static_cast<std::int64_t>(i);
}

// Tries every start in `old` and keeps the greatest length, 0 when `old` is empty or no byte
// agrees. The cost grows with both sizes, so keep inputs small.
std::int64_t bruteForceLongest(ByteView old, ByteView text) {
  std::int64_t best = 0;
  for (std::size_t p = 0; p < old.size(); ++p)
    best = std::max(best, commonLength(old.subspan(p), text));
  return best;
}

// Checks every suffix of `text` as a search: the length must be the longest
// possible and the position must really hold that many agreeing bytes. The
// classic search must find a real match too, never a longer one (it may
// find a much shorter one: a run of one byte takes it to the run's end).
void expectLongestEverywhere(const Bytes& old, const Bytes& text) {
  auto matcher = SuffixMatcher::build(old);
  ASSERT_TRUE(matcher.ok()) << matcher.text();
  for (std::size_t s = 0; s <= text.size(); ++s) {
    ByteView needle = ByteView(text).subspan(s);
    Match m = matcher->longest(needle);
    ASSERT_EQ(m.length, bruteForceLongest(old, needle)) << "at " << s;
    if (m.length > 0) {
      ASSERT_GE(m.position, 0);
      ASSERT_EQ(commonLength(ByteView(old).subspan(static_cast<std::size_t>(m.position)), needle),
                m.length)
          << "at " << s;
    }
    Match classic = matcher->classicMatch(needle);
    ASSERT_LE(classic.length, m.length) << "at " << s;
    ASSERT_EQ(
        commonLength(ByteView(old).subspan(static_cast<std::size_t>(classic.position)), needle),
        classic.length)
        << "at " << s;
  }
}

Bytes fromText(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Small alphabets make many partial matches and long runs of ties.
Bytes overAlphabet(std::size_t size, std::uint64_t seed, int letters) {
  Bytes b = test::randomBytes(size, seed);
  // With two letters, a byte of 7 gives 7 % 2 = 1, so 'b'. `letters` must not be 0.
  for (auto& c : b) c = static_cast<std::uint8_t>('a' + c % letters);
  return b;
}

TEST(SuffixMatcher, FindsTheLongestMatchForEverySuffix) {
  struct Case {
    const char* name;
    Bytes old;
    Bytes text;
  };
  // In "text inside old", the start at 2 agrees for 5 bytes and the one at 5 for all 6, so
  // stopping at the first good candidate fails.
  const Case cases[] = {
      {"two letters", overAlphabet(300, 1, 2), overAlphabet(200, 2, 2)},
      {"three letters", overAlphabet(500, 3, 3), overAlphabet(300, 4, 3)},
      {"all bytes", test::randomBytes(400, 5), test::randomBytes(100, 6)},
      {"text inside old", fromText("xxabcabcabdyy"), fromText("abcabd")},
      {"old is a prefix of text", fromText("abc"), fromText("abcabcabc")},
      {"text runs past the end", fromText("zzzzabc"), fromText("abcd")},
      {"one byte old", fromText("a"), fromText("aab")},
      {"runs of one byte", Bytes(200, 0), Bytes(300, 0)},
  };
  for (const Case& c : cases) {
    // Names the case in failures raised inside the helper, whose fatal checks end only that case.
    SCOPED_TRACE(c.name);
    expectLongestEverywhere(c.old, c.text);
  }
}

TEST(SuffixMatcher, EmptyOldOrTextMatchesNothing) {
  auto empty = SuffixMatcher::build({});
  ASSERT_TRUE(empty.ok());
  Bytes text = fromText("abc");
  EXPECT_EQ(empty->longest(text).length, 0);
  EXPECT_EQ(empty->classicMatch(text).length, 0);

  Bytes old = fromText("abc");
  auto matcher = SuffixMatcher::build(old);
  ASSERT_TRUE(matcher.ok());
  EXPECT_EQ(matcher->longest({}).length, 0);
  EXPECT_EQ(matcher->classicMatch({}).length, 0);
}

}  // namespace
}  // namespace vh::release
