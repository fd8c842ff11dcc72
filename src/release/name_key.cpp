/*
 * Turns a path into a comparison key: unchanged for Posix, case-folded for any other style.
 */
#include "release/name_key.h"

#include "text/text.h"

namespace vh::release {

std::string nameKey(platform::PathStyle style, std::string_view path) {
  if (style == platform::PathStyle::Posix) return std::string(path);
  return text::foldKey(path);
}

}  // namespace vh::release
