#include "gamefs/find_ci.h"

#include "platform/path.h"
#include "text/text.h"

namespace vh {
namespace {

// Elements that can never name an entry: empty ones (doubled, leading or
// trailing slashes) and ones holding a backslash, which is no separator here
// but would act as one on Windows.
bool canMatch(std::string_view element) {
  return !element.empty() && element.find('\\') == std::string_view::npos && element != "." &&
         element != "..";
}

}  // namespace

FoundPath findCI(platform::FileSystem& fs, std::string_view base, std::string_view relative) {
  std::string current(base);
  std::size_t start = 0;
  while (true) {
    std::size_t slash = relative.find('/', start);
    std::string_view element = relative.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!canMatch(element)) return {};
    auto names = fs.listDir(current);
    if (!names) return {};
    const std::string key = text::foldKey(element);
    const std::string* match = nullptr;
    for (const std::string& name : *names) {
      if (text::foldKey(name) == key) {
        match = &name;
        break;
      }
    }
    if (match == nullptr) return {};
    current = platform::joinPath(current, *match);
    if (slash == std::string_view::npos) return {std::move(current), true};
    start = slash + 1;
  }
}

}  // namespace vh
