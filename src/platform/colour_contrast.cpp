/*
 * Measures the contrast of two colours and, where text would stand out too little, searches for
 * the smallest shift towards white or black that is enough.
 */
#include "platform/colour_contrast.h"

#include <algorithm>
#include <cmath>

namespace qel {
namespace {

double Linear(uint8_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const Rgb& c) {
  return 0.2126 * Linear(c.red) + 0.7152 * Linear(c.green) + 0.0722 * Linear(c.blue);
}

// The difference is taken as int, so mixing downwards works too: 200 to 0 at a share of 0.25 gives
// 150.
uint8_t Mix(uint8_t from, uint8_t to, double share) {
  return static_cast<uint8_t>(std::lround(from + (to - from) * share));
}

Rgb Mix(const Rgb& from, const Rgb& to, double share) {
  return {Mix(from.red, to.red, share), Mix(from.green, to.green, share),
          Mix(from.blue, to.blue, share)};
}

}  // namespace

double ContrastRatio(const Rgb& a, const Rgb& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter; 0.05 keeps the
  // divisor above zero for black.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb ReadableOn(const Rgb& wanted, const Rgb& background, double minimum) {
  if (ContrastRatio(wanted, background) >= minimum) return wanted;
  const Rgb white{255, 255, 255};
  const Rgb black{0, 0, 0};
  const Rgb& extreme =
      ContrastRatio(white, background) >= ContrastRatio(black, background) ? white : black;
  // Moving towards the extreme only ever raises the contrast: the least share that is enough.
  double low = 0;
  double high = 1;
  for (int step = 0; step < 16; ++step) {
    const double middle = (low + high) / 2;
    (ContrastRatio(Mix(wanted, extreme, middle), background) >= minimum ? high : low) = middle;
  }
  // high is the last share that passed, or 1, the extreme itself, if none did; low may fall short.
  return Mix(wanted, extreme, high);
}

}  // namespace qel
