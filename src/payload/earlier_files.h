// What earlier releases of the patch added to a game folder: each file by
// its place and the digest of the content a release wrote there. A release
// made with earlier releases' out folders carries this record beside its
// manifest, so that an update or a restore can take away what those
// releases added, and only content that one of them wrote.
#pragma once

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/result.h"

namespace vh::payload {

/// One file an earlier release added: its "/"-separated place in the game
/// folder, spelled as that release's manifest or list of added files spells
/// it, and the SHA-256 of the content it wrote there.
struct EarlierFile {
  std::string path;
  std::string sha;

  bool operator==(const EarlierFile&) const = default;
  auto operator<=>(const EarlierFile&) const = default;
};

/// The record's text: a JSON array of {"path": ..., "sha": ...} objects, one
/// a line, sorted by path then digest, each pair once; ends with a line
/// feed. Paths must be valid UTF-8.
std::string encodeEarlierFiles(std::vector<EarlierFile> files);

/// Reads the record back, sorted and each pair once. Fails with "record of
/// earlier releases damaged" on any other shape, on an empty path or on a
/// digest that is not 64 lower-case hexadecimal characters.
Result<std::vector<EarlierFile>> decodeEarlierFiles(ByteView json);

}  // namespace vh::payload
