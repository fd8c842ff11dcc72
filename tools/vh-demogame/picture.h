// 8-bit palette pictures, the kind of pixels the game's art files hold.
#pragma once

#include <cstdint>

#include "rng.h"
#include "support/bytes.h"

namespace vh::demogame {

/// A picture of `width` x `height` palette indices, row by row: a shaded
/// background with a few solid shapes on it. With `transparent`, the
/// background is index 0, as in the game's sprites.
Bytes makePicture(Rng& rng, std::uint32_t width, std::uint32_t height, bool transparent);

/// A 256-colour palette of 768 bytes (red, green, blue).
Bytes makePalette(Rng& rng);

/// Changes the pixels of a rectangle inside a picture, as when text drawn on
/// a button or sign is replaced.
void redrawArea(Rng& rng, Bytes& picture, std::uint32_t width, std::uint32_t x, std::uint32_t y,
                std::uint32_t w, std::uint32_t h);

}  // namespace vh::demogame
