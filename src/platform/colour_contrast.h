#pragma once

#include <cstdint>

namespace qel {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  bool operator==(const Rgb&) const = default;
};

// How far two colours stand apart to the eye, from 1 (the same) to 21 (black on white), by the
// relative luminance of sRGB colours.
double ContrastRatio(const Rgb& a, const Rgb& b);

// The colour to draw text in on background: wanted itself when it stands out by at least
// minimum; otherwise wanted mixed with white (on a dark background) or black (on a light one),
// just as far as it takes. Every background has a mix of at least 4.5:1.
Rgb ReadableOn(const Rgb& wanted, const Rgb& background, double minimum = 4.5);

}  // namespace qel
