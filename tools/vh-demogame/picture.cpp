/*
 * Makes pseudo-random 8-bit pictures and palettes, and alters part of a finished picture. The
 * choices are drawn from the caller's generator, so the order of the draws is part of the result:
 * an added or moved draw changes what follows.
 */
#include "picture.h"

namespace vh::demogame {

Bytes makePicture(Rng& rng, std::uint32_t width, std::uint32_t height, bool transparent) {
  Bytes pixels(static_cast<std::size_t>(width) * height);
  // The base is 16 to 215 and the ramp is added to it; the cast to 8 bits wraps, so 200 + 119 =
  // 319 is stored as 63.
  std::uint32_t base = 16 + rng.below(200);
  std::uint32_t slopeX = rng.below(4);
  std::uint32_t slopeY = rng.below(4);
  std::uint32_t shift = 3 + rng.below(3);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t v = 0;
      if (!transparent) {
        // Dithered shading: a slow ramp with a little noise.
        v = static_cast<std::uint8_t>(base + ((x * slopeX + y * slopeY) >> shift) +
                                      ((rng.next() & 7) == 0 ? 1 : 0));
      }
      pixels[static_cast<std::size_t>(y) * width + x] = v;
    }
  }
  std::uint32_t shapes = 2 + rng.below(6);
  for (std::uint32_t s = 0; s < shapes; ++s) {
    std::uint32_t w = 1 + rng.below(width);
    std::uint32_t h = 1 + rng.below(height);
    // Keeps x0 + w within width, so the shape needs no clipping; this relies on a width of at
    // least 1.
    std::uint32_t x0 = rng.below(width - w + 1);
    std::uint32_t y0 = rng.below(height - h + 1);
    auto colour = static_cast<std::uint8_t>(1 + rng.below(255));
    bool round = rng.chance(50);
    for (std::uint32_t y = 0; y < h; ++y) {
      for (std::uint32_t x = 0; x < w; ++x) {
        if (round) {
          // Inside the ellipse that fills the rectangle.
          std::int64_t dx = 2 * static_cast<std::int64_t>(x) - w;
          std::int64_t dy = 2 * static_cast<std::int64_t>(y) - h;
          // Whole-number form of (dx/w)^2 + (dy/h)^2 > 1. In a 4 x 4 box the corner x = 0, y = 0
          // gives 512 > 256 and is skipped.
          if (dx * dx * h * h + dy * dy * w * w > static_cast<std::int64_t>(w) * w * h * h)
            continue;
        }
        pixels[static_cast<std::size_t>(y0 + y) * width + x0 + x] = colour;
      }
    }
  }
  return pixels;
}

Bytes makePalette(Rng& rng) {
  Bytes palette(768);
  std::uint32_t r = rng.below(64), g = rng.below(64), b = rng.below(64);
  for (std::uint32_t i = 0; i < 256; ++i) {
    // Red wraps at 256: with r = 10, entry 82 is 10 + 246 = 256, stored as 0.
    palette[i * 3] = static_cast<std::uint8_t>((r + i * 3) & 0xff);
    palette[i * 3 + 1] = static_cast<std::uint8_t>((g + i * 2) & 0xff);
    palette[i * 3 + 2] = static_cast<std::uint8_t>((b + i) & 0xff);
  }
  return palette;
}

void redrawArea(Rng& rng, Bytes& picture, std::uint32_t width, std::uint32_t x, std::uint32_t y,
                std::uint32_t w, std::uint32_t h) {
  // Ink is at least 1, so it never equals the transparent index 0. The rectangle must lie inside
  // the picture, as nothing clips it.
  auto ink = static_cast<std::uint8_t>(1 + rng.below(255));
  for (std::uint32_t row = 0; row < h; ++row) {
    for (std::uint32_t col = 0; col < w; ++col) {
      // Letter-like strokes: ink on roughly a third of the pixels.
      if (rng.below(3) == 0) picture[static_cast<std::size_t>(y + row) * width + x + col] = ink;
    }
  }
}

}  // namespace vh::demogame
