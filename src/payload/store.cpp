#include "payload/store.h"

#include <algorithm>

namespace vh::payload {
namespace {

template <class File>
void sortByName(std::vector<File>& files) {
  std::sort(files.begin(), files.end(),
            [](const File& a, const File& b) { return a.name < b.name; });
}

// The file named `path` exactly, or nullptr.
template <class File>
const File* findByName(const std::vector<File>& files, std::string_view path) {
  // A missing name lands on the next greater one or the end, so the result still needs an equality
  // check.
  auto it = std::lower_bound(files.begin(), files.end(), path,
                             [](const File& f, std::string_view p) { return f.name < p; });
  return it != files.end() && it->name == path ? &*it : nullptr;
}

}  // namespace

Store::Store(std::vector<StoreFile> files) : files_(std::move(files)) { sortByName(files_); }

Store::Store(std::vector<LaidFile> files, Loader load)
    : laid_(std::move(files)), load_(std::move(load)) {
  sortByName(laid_);
}

Result<Bytes> Store::read(std::string_view path) const {
  if (const StoreFile* file = findByName(files_, path)) {
    return Bytes(file->data.begin(), file->data.end());
  }
  // A store built from memory has no laid files, so its empty load_ is never called.
  if (const LaidFile* file = findByName(laid_, path)) return load_(*file);
  return Error{"embedded file " + std::string(path) + " does not exist"};
}

bool Store::has(std::string_view path) const {
  return findByName(files_, path) != nullptr || findByName(laid_, path) != nullptr;
}

}  // namespace vh::payload
