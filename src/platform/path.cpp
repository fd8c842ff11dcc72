// Lexical path operations for POSIX and Windows conventions.
#include "platform/path.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace vh::platform {

namespace {

bool isSeparator(PathStyle style, char c) {
  return c == '/' || (style == PathStyle::Windows && c == '\\');
}

char separatorOf(PathStyle style) { return style == PathStyle::Windows ? '\\' : '/'; }

// Whether `path` starts with `prefix`, ignoring ASCII letter case and treating
// both separators alike, with a separator or the end right after it.
bool hasPrefixFold(std::string_view path, std::string_view prefix) {
  if (path.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const bool sep = isSeparator(PathStyle::Windows, prefix[i]);
    if (sep ? !isSeparator(PathStyle::Windows, path[i])
            : std::toupper(static_cast<unsigned char>(prefix[i])) !=
                  std::toupper(static_cast<unsigned char>(path[i]))) {
      return false;
    }
  }
  return path.size() == prefix.size() || isSeparator(PathStyle::Windows, path[prefix.size()]);
}

// The end of a UNC volume: the second separator from `start` on, or the end.
std::size_t uncLength(std::string_view path, std::size_t start) {
  int count = 0;
  for (std::size_t i = start; i < path.size(); ++i) {
    if (isSeparator(PathStyle::Windows, path[i]) && ++count == 2) return i;
  }
  return path.size();
}

// The length of a Windows path's volume: "C:", "\\host\share", or a device
// prefix such as "\\?\C:" or "\\.\pipe", which is kept whole like a volume.
std::size_t volumeLength(PathStyle style, std::string_view path) {
  if (style != PathStyle::Windows) return 0;
  const auto sep = [&](std::size_t i) { return isSeparator(style, path[i]); };
  if (path.size() >= 2 && path[1] == ':') return 2;
  if (path.empty() || !sep(0)) return 0;
  if (hasPrefixFold(path, R"(\\.\UNC)")) return uncLength(path, 8);
  if (hasPrefixFold(path, R"(\\.)") || hasPrefixFold(path, R"(\\?)") ||
      hasPrefixFold(path, R"(\??)")) {
    if (path.size() == 3) return 3;
    for (std::size_t i = 4; i < path.size(); ++i) {
      if (sep(i)) return i;
    }
    return path.size();
  }
  if (path.size() >= 2 && sep(1)) return uncLength(path, 2);
  return 0;
}

// The cleaned output, written over a copy of the input; `changed` tells
// whether it still equals the input's start, which decides the guard below.
class CleanOutput {
 public:
  explicit CleanOutput(std::string_view input) : input_(input), out_(input.size() + 2, '\0') {}

  void append(char c) {
    if (!changed_ && !(w_ < input_.size() && input_[w_] == c)) changed_ = true;
    if (w_ == out_.size()) out_.push_back('\0');
    out_[w_++] = c;
  }
  void prepend(std::string_view prefix) {
    out_.insert(0, prefix);
    w_ += prefix.size();
  }
  char at(std::size_t i) const { return out_[i]; }
  std::size_t size() const { return w_; }
  void shrinkTo(std::size_t w) { w_ = w; }
  bool changed() const { return changed_; }
  std::string_view text() const { return std::string_view(out_).substr(0, w_); }

 private:
  std::string_view input_;
  std::string out_;
  std::size_t w_ = 0;
  bool changed_ = false;
};

// Keeps a cleaned relative Windows path from turning into a drive path
// ("a/../c:" must not become "c:") or a device path ("\a\..\??\c:").
void guardWindowsResult(CleanOutput& out) {
  if (!out.changed()) return;
  for (const char c : out.text()) {
    if (isSeparator(PathStyle::Windows, c)) break;
    if (c == ':') {
      out.prepend(".\\");
      return;
    }
  }
  const std::string_view t = out.text();
  if (t.size() >= 3 && isSeparator(PathStyle::Windows, t[0]) && t[1] == '?' && t[2] == '?') {
    out.prepend("\\.");
  }
}

// Cleans the part of a path after its volume; "." when nothing is left.
std::string cleanRest(PathStyle style, std::string_view path, bool hasVolume) {
  const char separator = separatorOf(style);
  const std::size_t n = path.size();
  const bool rooted = isSeparator(style, path[0]);
  CleanOutput out(path);
  std::size_t r = 0;
  std::size_t dotdot = 0;  // where a leading run of ".." elements ends
  if (rooted) {
    out.append(separator);
    r = dotdot = 1;
  }
  const auto endsElement = [&](std::size_t i) { return i == n || isSeparator(style, path[i]); };
  while (r < n) {
    if (isSeparator(style, path[r]) || (path[r] == '.' && endsElement(r + 1))) {
      ++r;  // a doubled separator or a "." element
    } else if (path[r] == '.' && path[r + 1] == '.' && endsElement(r + 2)) {
      r += 2;
      if (out.size() > dotdot) {
        std::size_t w = out.size() - 1;
        while (w > dotdot && !isSeparator(style, out.at(w))) --w;
        out.shrinkTo(w);
      } else if (!rooted) {
        if (out.size() > 0) out.append(separator);
        out.append('.');
        out.append('.');
        dotdot = out.size();
      }
    } else {
      if (out.size() != (rooted ? 1u : 0u)) out.append(separator);
      for (; r < n && !isSeparator(style, path[r]); ++r) out.append(path[r]);
    }
  }
  if (out.size() == 0) out.append('.');
  if (style == PathStyle::Windows && !hasVolume) guardWindowsResult(out);
  return std::string(out.text());
}

}  // namespace

std::string fromSlash(PathStyle style, std::string_view path) {
  std::string out(path);
  if (style == PathStyle::Windows) std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

std::string cleanPath(PathStyle style, std::string_view path) {
  const std::size_t volume = volumeLength(style, path);
  const std::string_view rest = path.substr(volume);
  if (rest.empty()) return volume == 0 ? "." : fromSlash(style, path);
  const std::string cleaned = cleanRest(style, rest, volume != 0);
  // A drive alone already names that drive's current folder: "C:", not "C:.".
  if (volume != 0 && cleaned == ".") return fromSlash(style, path.substr(0, volume));
  return fromSlash(style, std::string(path.substr(0, volume)) + cleaned);
}

std::string joinPath(PathStyle style, std::string_view base, std::string_view name) {
  if (base.empty()) return name.empty() ? std::string() : cleanPath(style, name);
  if (name.empty()) return cleanPath(style, base);
  std::string joined(base);
  if (style == PathStyle::Windows) {
    if (isSeparator(style, base.back())) {
      // Leading separators of the name would turn "\" + "\x" into a UNC path.
      while (!name.empty() && isSeparator(style, name.front())) name.remove_prefix(1);
      if (joined.size() == 1 && name.starts_with("??") &&
          (name.size() == 2 || isSeparator(style, name[2]))) {
        joined += ".\\";
      }
    } else if (base.back() != ':') {
      joined += '\\';
    }
  } else {
    joined += '/';
  }
  joined += name;
  return cleanPath(style, joined);
}

std::string dirPart(PathStyle style, std::string_view path) {
  const std::size_t volume = volumeLength(style, path);
  std::size_t end = path.size();
  while (end > volume && !isSeparator(style, path[end - 1])) --end;
  const std::string_view head = path.substr(0, volume);
  const std::string_view rest = path.substr(volume, end - volume);
  const std::string dir = cleanPath(style, rest);
  if (volume != 0 && dir == ".") return fromSlash(style, head);
  return fromSlash(style, std::string(head) + dir);
}

std::string lastElement(PathStyle style, std::string_view path) {
  if (path.empty()) return ".";
  while (!path.empty() && isSeparator(style, path.back())) path.remove_suffix(1);
  path.remove_prefix(volumeLength(style, path));
  const auto sep =
      std::find_if(path.rbegin(), path.rend(), [&](char c) { return isSeparator(style, c); });
  path.remove_prefix(static_cast<std::size_t>(path.rend() - sep));
  if (path.empty()) return std::string(1, separatorOf(style));
  return std::string(path);
}

}  // namespace vh::platform
