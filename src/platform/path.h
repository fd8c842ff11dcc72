// Lexical path operations in both systems' conventions, so that both can be
// tested anywhere. Windows paths may use "\" or "/" and carry a volume: a
// drive ("C:") or a UNC share ("\\host\share").
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace vh::platform {

/// Removes doubled separators, "." elements and ".." elements with the element
/// before them; on Windows turns "/" into "\". An empty result is ".". The
/// volume stays whole.
std::string cleanPath(PathStyle style, std::string_view path);

/// Joins two parts with the separator (unless `base` is empty, ends in a
/// separator or is a drive alone) and cleans the result. An empty part is
/// left out; two empty parts give "".
std::string joinPath(PathStyle style, std::string_view base,
                     std::string_view name);

/// Everything but the last element, cleaned ("." when there is none; the
/// volume's root keeps its separator).
std::string dirPart(PathStyle style, std::string_view path);

/// The last element, after trailing separators are dropped ("." for an empty
/// path, the separator for a root).
std::string lastElement(PathStyle style, std::string_view path);

/// Turns "/" into the system's separator.
std::string fromSlash(PathStyle style, std::string_view path);

/// The host's forms of the operations above.
inline std::string cleanPath(std::string_view path) {
  return cleanPath(hostPathStyle(), path);
}
inline std::string joinPath(std::string_view base, std::string_view name) {
  return joinPath(hostPathStyle(), base, name);
}
inline std::string dirPart(std::string_view path) {
  return dirPart(hostPathStyle(), path);
}
inline std::string lastElement(std::string_view path) {
  return lastElement(hostPathStyle(), path);
}
inline std::string fromSlash(std::string_view path) {
  return fromSlash(hostPathStyle(), path);
}

}  // namespace vh::platform
