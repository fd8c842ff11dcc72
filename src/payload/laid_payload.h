// The payload laid into a finished patcher: the release side lays the files
// into an already-linked blank patcher, and the patcher reads them back from
// its own executable file at start-up (docs/PAYLOAD.md describes the layout).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "payload/store.h"
#include "support/bytes.h"
#include "support/result.h"

namespace vh::platform {
class FileSystem;
}  // namespace vh::platform

namespace vh::payload {

/// Where a patcher's payload lies in its own executable file, as recorded in
/// the locator record that the laying step fills in. All zero in a blank.
struct Locator {
  std::uint64_t offset = 0;                    // of the payload index, from the file's start
  std::uint64_t indexSize = 0;                 // bytes of the index
  std::array<std::uint8_t, 32> indexDigest{};  // SHA-256 of the index
};

/// The finished patcher: `blankPatcher` (one of our blank patchers, never a
/// finished one) with `files` (named "data/<relative path>", in any order)
/// laid in. The same inputs always give the same bytes. Errors: "not a blank
/// patcher", "not a blank patcher: it already carries a payload", and the
/// name of a file that cannot be laid in.
Result<Bytes> layPayload(ByteView blankPatcher, const std::vector<StoreFile>& files);

/// The locator compiled into this executable (filled in when it was laid).
Locator ownLocator();

/// The locator in a 64-byte locator record, or nullopt for bytes that are not
/// one.
std::optional<Locator> parseLocator(ByteView record);

/// The payload that `locator` finds in the executable file at `path`: the
/// index is read and checked now, each file's bytes only when the store is
/// asked for that file, and then whole and checked by their digest. A
/// damaged or cut-short index gives no files at all; a file whose bytes are
/// cut short or fail their digest is absent alone. Never fails: what cannot
/// be read is simply absent.
Store laidStore(platform::FileSystem& fs, const std::string& path, const Locator& locator);

}  // namespace vh::payload
