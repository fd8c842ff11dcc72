/*
 * Lays out a picture archive front to back, working out each offset before any pixels are written.
 */
#include "picture_archive.h"

#include "byte_writer.h"

namespace vh::demogame {

Bytes writePictureArchive(std::string_view magic, std::uint32_t flags, ByteView palette,
                          const std::vector<Picture>& pictures) {
  ByteWriter w;
  w.text(magic), w.u16(0x0210), w.u16(flags), w.u32(static_cast<std::uint32_t>(pictures.size()));
  w.raw(palette);
  // Offsets count from the start of the archive: with a 4-byte magic, a 768-byte palette and two
  // pictures, the first is 12 + 768 + 32 = 812.
  auto offset = static_cast<std::uint32_t>(w.size() + 16 * pictures.size());
  for (const Picture& p : pictures) {
    auto size = static_cast<std::uint32_t>(p.pixels.size());
    w.u32(offset), w.u32(size), w.u16(p.width), w.u16(p.height), w.u32(p.id);
    offset += size;
  }
  for (const Picture& p : pictures) w.raw(p.pixels);
  return w.take();
}

}  // namespace vh::demogame
