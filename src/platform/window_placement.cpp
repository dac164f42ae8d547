#include "platform/window_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qel {
namespace {

// The title bar as a window manager draws it, at the top of the outer bounds; at least this much
// of its width must be on a screen for the user to take hold of it.
constexpr int64_t kTitleBarHeight = 24;
constexpr int64_t kGripWidth = 100;

struct Span {
  int64_t left, top, right, bottom;  // right and bottom exclusive
};

Span SpanOf(const ScreenRect& r) {
  return {r.left, r.top, int64_t{r.left} + r.width, int64_t{r.top} + r.height};
}

Span TitleBar(const ScreenRect& window) {
  const Span outer = SpanOf(window);
  return {outer.left, outer.top, outer.right,
          outer.top + std::min<int64_t>(kTitleBarHeight, window.height)};
}

bool TitleBarReachable(const Span& bar, const std::vector<ScreenRect>& areas) {
  int64_t onScreen = 0;
  for (const ScreenRect& a : areas) {
    const Span area = SpanOf(a);
    if (bar.top < area.top || bar.bottom > area.bottom) continue;
    onScreen +=
        std::max<int64_t>(0, std::min(bar.right, area.right) - std::max(bar.left, area.left));
  }
  return onScreen >= std::min(kGripWidth, bar.right - bar.left);
}

double Distance(const Span& a, const Span& b) {
  const auto gap = [](int64_t from, int64_t to, int64_t otherFrom, int64_t otherTo) {
    return static_cast<double>(std::max<int64_t>({0, otherFrom - to, from - otherTo}));
  };
  return std::hypot(gap(a.left, a.right, b.left, b.right), gap(a.top, a.bottom, b.top, b.bottom));
}

int32_t Clamp(int32_t value, int32_t low, int32_t high) {
  return std::max(low, std::min(value, high));
}

}  // namespace

ScreenRect PlaceOnScreens(const ScreenRect& saved, const std::vector<ScreenRect>& areas) {
  const Span bar = TitleBar(saved);
  if (areas.empty() || TitleBarReachable(bar, areas)) return saved;
  // The first of equally near screens: the primary one comes first.
  const ScreenRect* nearest = nullptr;
  double nearestDistance = std::numeric_limits<double>::infinity();
  for (const ScreenRect& area : areas) {
    const double distance = Distance(bar, SpanOf(area));
    if (distance < nearestDistance) {
      nearest = &area;
      nearestDistance = distance;
    }
  }
  ScreenRect placed = saved;
  placed.width = std::min(saved.width, nearest->width);
  placed.height = std::min(saved.height, nearest->height);
  placed.left = Clamp(saved.left, nearest->left, nearest->left + nearest->width - placed.width);
  placed.top = Clamp(saved.top, nearest->top, nearest->top + nearest->height - placed.height);
  return placed;
}

}  // namespace qel
