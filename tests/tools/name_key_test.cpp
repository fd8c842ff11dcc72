// When a translated file is the original's: by the name exactly on POSIX,
// and on Windows under the simple case folding the patcher finds files by.
#include "release/name_key.h"

#include <gtest/gtest.h>

#include <string>

#include "text/text.h"

namespace vh::release {
namespace {

using platform::PathStyle;

TEST(NameKey, SameFileByStyle) {
  struct Case {
    PathStyle style;
    std::string a, b;
    bool same;
  };
  const Case cases[] = {
      {PathStyle::Posix, "DATA/FONTS.DAT", "DATA/FONTS.DAT", true},
      {PathStyle::Posix, "DATA/Fonts.dat", "DATA/FONTS.DAT", false},
      {PathStyle::Posix, "data/FONTS.DAT", "DATA/FONTS.DAT", false},
      {PathStyle::Windows, "DATA/Fonts.dat", "DATA/FONTS.DAT", true},
      {PathStyle::Windows, "data/fonts.dat", "DATA/FONTS.DAT", true},
      {PathStyle::Windows, "DATA/FONTS.DAT", "DATA/FONTS.DA", false},
      // Beyond ASCII: Latin-1, Greek final sigma, Cyrillic.
      {PathStyle::Windows,
       "\xc3\x89"
       "CRAN.DAT",
       "\xc3\xa9"
       "cran.dat",
       true},
      {PathStyle::Windows, "\xce\xa3.DAT", "\xcf\x82.DAT", true},
      {PathStyle::Windows, "\xd0\x94.DAT", "\xd0\xb4.DAT", true},
      // Simple folding only: sharp s is not "ss", capital sharp s is sharp s.
      {PathStyle::Windows, "STRASSE.DAT",
       "stra\xc3\x9f"
       "e.dat",
       false},
      {PathStyle::Windows,
       "STRA\xe1\xba\x9e"
       "E.DAT",
       "stra\xc3\x9f"
       "e.dat",
       true},
      // A byte that is not UTF-8 equals only itself.
      {PathStyle::Windows, "\xff.DAT", "\xff.dat", true},
      {PathStyle::Windows, "\xff.DAT", "\xfe.DAT", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(nameKey(c.style, c.a) == nameKey(c.style, c.b), c.same);
    // On Windows the key agrees with the comparison the patcher makes.
    if (c.style == PathStyle::Windows) {
      EXPECT_EQ(text::equalFold(c.a, c.b), c.same);
    }
  }
}

}  // namespace
}  // namespace vh::release
