// The lines the release tools print as each row's patch is done, as the
// tests check them: "[ k/n] TARGET: SIZE -> patch SIZE (T s)", one per row,
// counted 1 to n in the order printed (rows finish in any order when
// several are worked on at once).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vh::test {

/// What a row's progress line must say.
struct RowSizes {
  std::string target;
  std::size_t targetSize = 0;
  std::size_t patchSize = 0;
};

/// Whether `shown` ("N bytes", "N.N KB" or "N.N MB") stands for `bytes`:
/// exactly below 1024 bytes, else to the one decimal shown.
inline bool showsSize(const std::string& shown, std::size_t bytes) {
  std::smatch m;
  if (std::regex_match(shown, m, std::regex(R"((\d+) bytes)"))) {
    return bytes < 1024 && std::stoull(m[1].str()) == bytes;
  }
  if (!std::regex_match(shown, m, std::regex(R"((\d+\.\d) (KB|MB))"))) return false;
  const double unit = m[2].str() == "KB" ? 1024.0 : 1024.0 * 1024.0;
  const double value = static_cast<double>(bytes) / unit;
  return (m[2].str() == "KB") == (bytes < 1024 * 1024) && value >= 1.0 &&
         std::abs(std::stod(m[1].str()) - value) <= 0.05 + 1e-9;
}

/// Checks that `text` begins with one progress line per row of `rows` and
/// returns the lines after them.
inline std::vector<std::string> afterRowProgress(const std::string& text,
                                                 const std::vector<RowSizes>& rows) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::regex pattern(R"(\[ *(\d+)/(\d+)\] (.*): (.*) -> patch (.*) \(\d+\.\d s\))");
  std::set<std::string> want, got;
  for (const RowSizes& r : rows) want.insert(r.target);
  std::size_t i = 0;
  for (; i < rows.size() && i < lines.size(); ++i) {
    std::smatch m;
    if (!std::regex_match(lines[i], m, pattern)) break;
    EXPECT_EQ(m[1].str(), std::to_string(i + 1)) << lines[i];
    EXPECT_EQ(m[2].str(), std::to_string(rows.size())) << lines[i];
    got.insert(m[3].str());
    for (const RowSizes& r : rows) {
      if (r.target != m[3].str()) continue;
      EXPECT_TRUE(showsSize(m[4].str(), r.targetSize)) << lines[i] << ", target " << r.targetSize;
      EXPECT_TRUE(showsSize(m[5].str(), r.patchSize)) << lines[i] << ", patch " << r.patchSize;
    }
  }
  EXPECT_EQ(got, want) << text;
  return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end());
}

}  // namespace vh::test
