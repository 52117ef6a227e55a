#pragma once

namespace skin {

// Screen positions of the program are designed in twips; the screen has 15 twips per pixel.
inline constexpr int kTwipsPerPixel = 15;

// Nearest pixel of a twip value (half a pixel rounds away from zero).
constexpr int twipsToPixels(int twips) {
    return twips >= 0 ? (twips * 2 + kTwipsPerPixel) / (2 * kTwipsPerPixel)
                      : -((-twips * 2 + kTwipsPerPixel) / (2 * kTwipsPerPixel));
}

// A length divided by a tile size, rounded to the nearest whole number: how many tiles the
// frame and the buttons draw.
constexpr int roundedQuotient(int value, int divisor) {
    return value >= 0 ? (value * 2 + divisor) / (2 * divisor) : -((-value * 2 + divisor) / (2 * divisor));
}

}  // namespace skin
