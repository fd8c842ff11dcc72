// The container the game's art files share: a directory, then pictures.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "support/bytes.h"

namespace vh::demogame {

/// One picture of an archive.
struct Picture {
  std::uint32_t id = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Bytes pixels;  ///< width x height palette indices
};

/// An archive: 4-byte magic, a 16-bit format version, 16-bit flags, the
/// picture count, a 768-byte palette, then one directory record per picture
/// (offset, size, width, height, id) and the pixels.
Bytes writePictureArchive(std::string_view magic, std::uint32_t flags, ByteView palette,
                          const std::vector<Picture>& pictures);

}  // namespace vh::demogame
