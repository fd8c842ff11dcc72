// The picture archives: interface art, portraits and shapes.
#include <vector>

#include "game_files.h"
#include "picture.h"
#include "picture_archive.h"
#include "rng.h"

namespace vh::demogame {

FilePair makeInterfaceArt() {
  Rng rng(0x5645'2e49'4e54'0001ULL);
  Bytes palette = makePalette(rng);
  std::vector<Picture> pictures;
  for (std::uint32_t id = 0; id < 120; ++id) {
    std::uint32_t w = 8 * rng.between(4, 40);
    std::uint32_t h = 4 * rng.between(4, 50);
    pictures.push_back({100 + id, w, h, makePicture(rng, w, h, false)});
  }
  FilePair file{"DATA/INTERFAC.DAT", writePictureArchive("VHIA", 0, palette, pictures), {}};

  // Buttons and titles with words on them are drawn anew, mostly wider, so
  // the pictures after each one move.
  Rng redraw(0x5645'2e49'4e54'0002ULL);
  for (std::uint32_t index : {3u, 11u, 12u, 30u, 47u, 48u, 75u, 102u}) {
    Picture& p = pictures[index];
    p.width = 8 * redraw.between(10, 24);
    p.height = 4 * redraw.between(6, 10);
    p.pixels = makePicture(redraw, p.width, p.height, false);
    redrawArea(redraw, p.pixels, p.width, 4, 4, p.width - 8, p.height - 8);
  }
  file.translated = writePictureArchive("VHIA", 0, palette, pictures);
  return file;
}

FilePair makePortraits() {
  Rng rng(0x5645'2e50'4f52'0001ULL);
  Bytes palette = makePalette(rng);
  std::vector<Picture> pictures;
  for (std::uint32_t id = 0; id < 56; ++id) {
    pictures.push_back({id, 120, 140, makePicture(rng, 120, 140, false)});
  }
  // The patch only marks the archive as checked for the new fonts.
  return {"DATA/PORTRAIT.DAT", writePictureArchive("VHPO", 0, palette, pictures),
          writePictureArchive("VHPO", 0x0100, palette, pictures)};
}

FilePair makeShapes() {
  Rng rng(0x5645'2e53'4850'0001ULL);
  Bytes palette = makePalette(rng);
  std::vector<Picture> pictures;
  for (std::uint32_t id = 0; id < 420; ++id) {
    std::uint32_t w = 8 * rng.between(2, 14);
    std::uint32_t h = 8 * rng.between(2, 16);
    pictures.push_back({id, w, h, makePicture(rng, w, h, true)});
  }
  FilePair file{"DATA/SHAPES.DAT", writePictureArchive("VHSH", 0, palette, pictures), {}};

  // Signposts lose their English words; a language flag sprite is added.
  Rng redraw(0x5645'2e53'4850'0002ULL);
  for (std::uint32_t index : {57u, 58u, 190u, 311u, 312u}) {
    Picture& p = pictures[index];
    redrawArea(redraw, p.pixels, p.width, 2, 2, p.width / 2, p.height / 3);
  }
  pictures.push_back({420, 32, 24, makePicture(redraw, 32, 24, true)});
  file.translated = writePictureArchive("VHSH", 0, palette, pictures);
  return file;
}

}  // namespace vh::demogame
