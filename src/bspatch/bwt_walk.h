// The last step of the inverse Burrows-Wheeler transform: following a
// block's links from position to position, one byte a step.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vh::bzip2 {

/// Bytes of scratch memory that `walkLinks` needs for a block of `n` bytes.
std::size_t walkScratchSize(std::uint32_t n);

/// Writes the `n` bytes of a block in their original order into `out`.
/// `links[p]` holds the byte at position p (low 8 bits) and the position
/// that follows it (bits 8 to 27; the bits above are zero); the first byte is
/// the one at `links[origin] >> 8`, and each next one is found from the one
/// before, exactly n steps. In a valid block the positions form one cycle.
/// `links` is changed while walking and left as it was; `scratch` has room
/// for `walkScratchSize(n)` bytes. Blocks up to 900,000 bytes.
void walkLinks(std::uint32_t* links, std::uint32_t n, std::uint32_t origin, std::uint8_t* scratch,
               std::uint8_t* out);

}  // namespace vh::bzip2
