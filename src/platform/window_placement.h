#pragma once

#include <cstdint>
#include <vector>

namespace qel {

// A rectangle in screen pixels.
struct ScreenRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;

  bool operator==(const ScreenRect&) const = default;
};

// Where a window saved at these outer bounds stands among the screens of this run, given their
// available areas (without panels and docks). A window whose title bar the user can reach on some
// screen stays exactly as saved, also when the rest of it hangs off the screen. One saved on a
// screen that is gone is moved onto the nearest screen, wholly inside its available area (and no
// larger than that area). With no screen at all it stays as saved.
ScreenRect PlaceOnScreens(const ScreenRect& saved, const std::vector<ScreenRect>& areas);

}  // namespace qel
