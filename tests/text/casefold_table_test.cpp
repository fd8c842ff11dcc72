// The committed folding table against the system's Unicode data.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "text/text.h"

namespace vh::text {
namespace {

constexpr const char* kCaseFolding = "/usr/share/unicode/CaseFolding.txt";

// The simple foldings (statuses C and S) of a CaseFolding.txt file.
std::map<char32_t, char32_t> readSimpleFoldings(std::istream& in) {
  std::map<char32_t, char32_t> folds;
  std::string line;
  while (std::getline(in, line)) {
    // Without a '#', find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    std::string code, status, mapping;
    // Blank and comment-only lines have no three fields and are skipped here.
    if (!std::getline(fields, code, ';') || !std::getline(fields, status, ';') ||
        !std::getline(fields, mapping, ';')) {
      continue;
    }
    // Splitting at ';' alone keeps the space before each field, hence " C". The line "0041; C;
    // 0061; # ..." gives "0041", " C" and " 0061"; stoul skips the leading space, so 0x41 maps to
    // 0x61.
    if (status != " C" && status != " S") continue;
    folds[static_cast<char32_t>(std::stoul(code, nullptr, 16))] =
        static_cast<char32_t>(std::stoul(mapping, nullptr, 16));
  }
  return folds;
}

TEST(CaseFoldTableTest, MatchesTheInstalledUnicodeData) {
  std::ifstream in(kCaseFolding);
  if (!in) GTEST_SKIP() << kCaseFolding << " is not installed";
  const std::map<char32_t, char32_t> folds = readSimpleFoldings(in);
  // Guards against a file that opens but parses to little or nothing, which would make nearly
  // every code point expect itself.
  ASSERT_GT(folds.size(), 1000u);

  int mismatches = 0;
  // Covers the whole code space, last code point included, and stops after ten mismatches to keep
  // the output readable.
  for (char32_t c = 0; c <= 0x10FFFF && mismatches < 10; ++c) {
    const auto it = folds.find(c);
    // A code point with no simple folding in the file must fold to itself.
    const char32_t expected = it == folds.end() ? c : it->second;
    if (simpleFold(c) != expected) {
      ++mismatches;
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c) << " folds to U+"
                    << static_cast<unsigned>(simpleFold(c)) << ", CaseFolding.txt says U+"
                    << static_cast<unsigned>(expected)
                    << "; regenerate src/text/casefold_table.cpp with scripts/gen-casefold.py";
    }
  }
}

}  // namespace
}  // namespace vh::text
