// The read-only store of the payload files laid into the executable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/bytes.h"
#include "support/result.h"

namespace vh::payload {

/// One embedded file: its name ("data/" + path) and its bytes.
struct StoreFile {
  std::string name;
  ByteView data;
};

/// Named files read whole; names match exactly, letter case included.
class Store {
 public:
  explicit Store(std::vector<StoreFile> files);

  /// The whole content of a file such as "data/manifest.json", or an error
  /// for a name that is not a file of the store.
  Result<ByteView> read(std::string_view path) const;

 private:
  std::vector<StoreFile> files_;  // sorted by name
};

}  // namespace vh::payload
