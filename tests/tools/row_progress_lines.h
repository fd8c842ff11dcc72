// The lines the release tools print as each row's patch is done, as the
// tests check them: "[ k/n] TARGET: SIZE -> patch SIZE (T s)", one per row,
// counted 1 to n in the order printed (rows finish in any order when
// several are worked on at once).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace vh::test {

/// What a row's progress line must say.
struct RowSizes {
  std::string target;
  std::size_t targetSize = 0;
  std::size_t patchSize = 0;
};

inline bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// "N.N": digits, a dot and one digit.
inline bool oneDecimal(std::string_view s) {
  const std::size_t dot = s.find('.');
  return dot != std::string_view::npos && allDigits(s.substr(0, dot)) && s.size() == dot + 2 &&
         allDigits(s.substr(dot + 1));
}

/// Whether `shown` ("N bytes", "N.N KB" or "N.N MB") stands for `bytes`:
/// exactly below 1024 bytes, else to the one decimal shown.
inline bool showsSize(const std::string& shown, std::size_t bytes) {
  const std::string_view s(shown);
  constexpr std::string_view kBytes = " bytes";
  if (s.size() > kBytes.size() && s.substr(s.size() - kBytes.size()) == kBytes) {
    const std::string_view number = s.substr(0, s.size() - kBytes.size());
    return allDigits(number) && bytes < 1024 && std::stoull(std::string(number)) == bytes;
  }
  if (s.size() < 4 || s[s.size() - 3] != ' ') return false;
  const std::string_view unitName = s.substr(s.size() - 2);
  const std::string_view number = s.substr(0, s.size() - 3);
  if ((unitName != "KB" && unitName != "MB") || !oneDecimal(number)) return false;
  const double unit = unitName == "KB" ? 1024.0 : 1024.0 * 1024.0;
  const double value = static_cast<double>(bytes) / unit;
  return (unitName == "KB") == (bytes < 1024 * 1024) && value >= 1.0 &&
         std::abs(std::stod(std::string(number)) - value) <= 0.05 + 1e-9;
}

/// A progress line taken apart.
struct ProgressLine {
  std::string done;        ///< k
  std::string total;       ///< n
  std::string target;      ///< TARGET
  std::string targetSize;  ///< the first SIZE
  std::string patchSize;   ///< the second SIZE
};

/// "[ k/n] TARGET: SIZE -> patch SIZE (T.T s)" taken apart, or nothing
/// when the line has another form.
inline std::optional<ProgressLine> parseProgressLine(std::string_view line) {
  constexpr auto npos = std::string_view::npos;
  const std::size_t close = line.find("] ");
  if (line.empty() || line[0] != '[' || close == npos) return std::nullopt;
  std::string_view count = line.substr(1, close - 1);
  count.remove_prefix(std::min(count.find_first_not_of(' '), count.size()));
  const std::size_t slash = count.find('/');
  if (slash == npos || !allDigits(count.substr(0, slash)) || !allDigits(count.substr(slash + 1))) {
    return std::nullopt;
  }
  std::string_view rest = line.substr(close + 2);
  constexpr std::string_view kSeconds = " s)";
  if (rest.size() < kSeconds.size() || rest.substr(rest.size() - kSeconds.size()) != kSeconds) {
    return std::nullopt;
  }
  const std::size_t open = rest.rfind(" (");
  if (open == npos) return std::nullopt;
  if (!oneDecimal(rest.substr(open + 2, rest.size() - kSeconds.size() - (open + 2)))) {
    return std::nullopt;
  }
  rest = rest.substr(0, open);
  constexpr std::string_view kArrow = " -> patch ";
  const std::size_t arrow = rest.rfind(kArrow);
  if (arrow == npos) return std::nullopt;
  const std::string_view left = rest.substr(0, arrow);
  const std::size_t colon = left.rfind(": ");
  if (colon == npos) return std::nullopt;
  return ProgressLine{std::string(count.substr(0, slash)), std::string(count.substr(slash + 1)),
                      std::string(left.substr(0, colon)), std::string(left.substr(colon + 2)),
                      std::string(rest.substr(arrow + kArrow.size()))};
}

/// Checks that `text` begins with one progress line per row of `rows` and
/// returns the lines after them.
inline std::vector<std::string> afterRowProgress(const std::string& text,
                                                 const std::vector<RowSizes>& rows) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::set<std::string> want, got;
  for (const RowSizes& r : rows) want.insert(r.target);
  std::size_t i = 0;
  for (; i < rows.size() && i < lines.size(); ++i) {
    const std::optional<ProgressLine> m = parseProgressLine(lines[i]);
    if (!m) break;
    EXPECT_EQ(m->done, std::to_string(i + 1)) << lines[i];
    EXPECT_EQ(m->total, std::to_string(rows.size())) << lines[i];
    got.insert(m->target);
    for (const RowSizes& r : rows) {
      if (r.target != m->target) continue;
      EXPECT_TRUE(showsSize(m->targetSize, r.targetSize))
          << lines[i] << ", target " << r.targetSize;
      EXPECT_TRUE(showsSize(m->patchSize, r.patchSize)) << lines[i] << ", patch " << r.patchSize;
    }
  }
  EXPECT_EQ(got, want) << text;
  return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end());
}

}  // namespace vh::test
