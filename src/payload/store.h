// The read-only store of the payload files laid into the executable.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/bytes.h"
#include "support/result.h"

namespace vh::payload {

/// One file held in memory: its name ("data/" + path) and its bytes.
struct StoreFile {
  std::string name;
  ByteView data;
};

/// One file laid into a patcher: its name, where its bytes lie in the
/// executable file and their SHA-256.
struct LaidFile {
  std::string name;
  std::uint64_t offset = 0;  // from the file's first byte
  std::uint64_t size = 0;
  std::array<std::uint8_t, 32> digest{};
};

/// Named files read whole; names match exactly, letter case included. A
/// laid file is read only when asked for, so that a run holds no more of the
/// payload than the file it works on.
class Store {
 public:
  /// Reads a laid file's bytes whole and checks them, or fails.
  using Loader = std::function<Result<Bytes>(const LaidFile& file)>;

  /// Files held in memory, which must outlive the store.
  explicit Store(std::vector<StoreFile> files);
  /// Laid files, each read by `load` whenever it is asked for.
  Store(std::vector<LaidFile> files, Loader load);

  /// The whole content of a file such as "data/manifest.json", or an error
  /// for a name that is not a file of the store or a file that cannot be
  /// read.
  Result<Bytes> read(std::string_view path) const;

  /// Whether the store holds a file of that name, readable or not.
  bool has(std::string_view path) const;

 private:
  std::vector<StoreFile> files_;  // sorted by name
  std::vector<LaidFile> laid_;    // sorted by name
  Loader load_;
};

}  // namespace vh::payload
