#include "payload/store.h"

#include <algorithm>

namespace vh::payload {

Store::Store(std::vector<StoreFile> files) : files_(std::move(files)) {
  std::sort(files_.begin(), files_.end(),
            [](const StoreFile& a, const StoreFile& b) { return a.name < b.name; });
}

Result<ByteView> Store::read(std::string_view path) const {
  auto it = std::lower_bound(files_.begin(), files_.end(), path,
                             [](const StoreFile& f, std::string_view p) { return f.name < p; });
  if (it == files_.end() || it->name != path) {
    return Error{"embedded file " + std::string(path) + " does not exist"};
  }
  return it->data;
}

}  // namespace vh::payload
