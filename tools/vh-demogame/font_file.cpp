// DATA/FONTS.DAT: anti-aliased bitmap fonts for the game's 8-bit code page.
// The release has no glyphs for accented letters; the patch draws them from
// their base letters plus a mark, so every glyph after the first one moves.
#include <algorithm>
#include <array>
#include <vector>

#include "byte_writer.h"
#include "game_files.h"
#include "rng.h"

namespace vh::demogame {
namespace {

constexpr std::array<std::uint32_t, 8> kHeights = {8, 10, 12, 14, 16, 20, 24, 32};

struct Glyph {
  std::uint32_t width = 0;
  Bytes alpha;  // height x width coverage values
};

Glyph drawGlyph(Rng& rng, std::uint32_t height) {
  Glyph g;
  g.width = height / 2 + rng.below(height / 3 + 1);
  g.alpha.assign(static_cast<std::size_t>(g.width) * height, 0);
  std::uint32_t strokes = 2 + rng.below(3);
  for (std::uint32_t s = 0; s < strokes; ++s) {
    bool vertical = rng.chance(50);
    std::uint32_t at = rng.below(vertical ? g.width : height);
    for (std::uint32_t i = 0; i < (vertical ? height : g.width); ++i) {
      std::size_t pos = vertical ? static_cast<std::size_t>(i) * g.width + at
                                 : static_cast<std::size_t>(at) * g.width + i;
      g.alpha[pos] = 0xff;
      // Soft edge beside the stroke.
      if (vertical && at + 1 < g.width)
        g.alpha[pos + 1] = std::max<std::uint8_t>(g.alpha[pos + 1], 0x60);
    }
  }
  return g;
}

// An accented letter: its base letter with a mark in the top rows.
Glyph accent(const Glyph& base, std::uint32_t height, std::uint32_t mark) {
  Glyph g = base;
  std::uint32_t rows = std::max<std::uint32_t>(1, height / 6);
  for (std::uint32_t y = 0; y < rows; ++y) {
    for (std::uint32_t x = 0; x < g.width; ++x) {
      bool ink = (x + y * (mark % 3 + 1) + mark) % 4 == 0;
      g.alpha[static_cast<std::size_t>(y) * g.width + x] = ink ? 0xff : 0;
    }
  }
  return g;
}

// The base letter of each accented code point of ISO-8859-1 from 0xC0.
constexpr char kBase[64 + 1] = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";

Bytes writeFonts(const std::vector<std::vector<Glyph>>& fonts) {
  ByteWriter w;
  w.text("VHFN"), w.u16(0x0210), w.u16(static_cast<std::uint32_t>(fonts.size()));
  std::size_t headerAt = w.size();
  w.fill(8 * fonts.size());
  for (std::size_t f = 0; f < fonts.size(); ++f) {
    w.put32(headerAt + 8 * f, kHeights[f]);
    w.put32(headerAt + 8 * f + 4, static_cast<std::uint32_t>(w.size()));
    // Glyph table: width and offset of each of the 256 code points.
    std::size_t tableAt = w.size();
    w.fill(256 * 8);
    for (std::size_t c = 0; c < 256; ++c) {
      w.put32(tableAt + 8 * c, fonts[f][c].width);
      w.put32(tableAt + 8 * c + 4, static_cast<std::uint32_t>(w.size()));
      w.raw(fonts[f][c].alpha);
    }
  }
  return w.take();
}

}  // namespace

FilePair makeFonts() {
  Rng rng(0x5645'2e46'4f4e'0001ULL);
  std::vector<std::vector<Glyph>> fonts;
  for (std::uint32_t height : kHeights) {
    std::vector<Glyph> glyphs(256);
    for (std::uint32_t c = 0x20; c < 0x7f; ++c) glyphs[c] = drawGlyph(rng, height);
    fonts.push_back(std::move(glyphs));
  }
  FilePair file{"DATA/FONTS.DAT", writeFonts(fonts), {}};

  Rng marks(0x5645'2e46'4f4e'0002ULL);
  for (std::size_t f = 0; f < fonts.size(); ++f) {
    for (std::uint32_t c = 0xc0; c < 0x100; ++c) {
      auto base = static_cast<unsigned char>(kBase[c - 0xc0]);
      fonts[f][c] = accent(fonts[f][base], kHeights[f], marks.below(5));
    }
    fonts[f][0xa1] = drawGlyph(marks, kHeights[f]);  // inverted exclamation mark
    fonts[f][0xbf] = drawGlyph(marks, kHeights[f]);  // inverted question mark
  }
  file.translated = writeFonts(fonts);
  return file;
}

}  // namespace vh::demogame
