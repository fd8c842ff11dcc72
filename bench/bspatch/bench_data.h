// Deterministic inputs for the patch engine's benchmarks.
#pragma once

#include <cstdint>
#include <string>

#include "support/bytes.h"

namespace vh::bench {

/// A ~15 MB file shaped like a game executable: mostly zero-filled
/// stretches, with code-like and text-table stretches between them.
Bytes gameLikeFile(std::uint32_t seed);

/// `old` after a translation: many small text edits, a few insertions and
/// a removal, so that a patch of it is mostly zero difference bytes.
Bytes translated(ByteView old, std::uint32_t seed);

/// Ordinary data: a mix of text, numeric tables and binary records.
Bytes ordinaryData(std::size_t size, std::uint32_t seed);

/// Writes `data` to `path`, creating its missing parent folders; false on
/// any failure.
bool writeFile(const std::string& path, ByteView data);

}  // namespace vh::bench
