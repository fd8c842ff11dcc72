// The line vh-release prints when it refuses, as the tests spell it.
#pragma once

#include <filesystem>
#include <string>

namespace vh::test {

/// "vh-release: ERROR" and a line feed, with every "@" in `error` standing
/// for the test's temporary folder `root`.
inline std::string refusalLine(std::string error, const std::filesystem::path& root) {
  for (std::size_t at; (at = error.find('@')) != std::string::npos;) {
    error.replace(at, 1, root.string());
  }
  return "vh-release: " + error + "\n";
}

}  // namespace vh::test
