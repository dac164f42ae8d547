/*
 * Runs PlaceOnScreens over a table of saved window rectangles and the screens present, and
 * compares the rectangle it returns. A window keeps its place while enough of its title bar can be
 * reached; otherwise it moves just far enough to lie within the nearest screen, shrinking if it is
 * larger. With no screens the saved rectangle comes back unchanged.
 */
#include "platform/window_placement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace qel {

// GoogleTest finds this through the namespace of the argument's type, so it stands in qel and not
// in the unnamed namespace below.
void PrintTo(const ScreenRect& r, std::ostream* os) {
  *os << r.left << "," << r.top << " " << r.width << "x" << r.height;
}

namespace {

// A laptop screen, and the larger monitor that stood at its right before it was unplugged.
const ScreenRect kLaptop{0, 0, 1280, 900};
const ScreenRect kMonitor{1280, 0, 1920, 1080};

TEST(WindowPlacementTest, WindowsOnAScreenStayAndOthersComeOntoTheNearest) {
  // A wide window needs 100 pixels of title bar on screen: from -500 a 600 wide one ends at 100
  // and stays, from -501 it ends at 99 and moves to 0. Pushed back from the right and bottom, it
  // lands at 1280 - 600 = 680 and 900 - 400 = 500.
  const struct {
    const char* what;
    ScreenRect saved;
    std::vector<ScreenRect> screens;
    ScreenRect placed;
  } cases[] = {
      {"wholly on the screen", {50, 120, 600, 400}, {kLaptop}, {50, 120, 600, 400}},
      {"hanging off at the right", {1000, 100, 600, 400}, {kLaptop}, {1000, 100, 600, 400}},
      {"hanging off at the bottom", {50, 870, 600, 400}, {kLaptop}, {50, 870, 600, 400}},
      {"100 pixels of title bar at the left",
       {-500, 100, 600, 400},
       {kLaptop},
       {-500, 100, 600, 400}},
      {"99 pixels of title bar at the left", {-501, 100, 600, 400}, {kLaptop}, {0, 100, 600, 400}},
      {"narrow window wholly on the screen", {1220, 10, 60, 40}, {kLaptop}, {1220, 10, 60, 40}},
      {"a corner left on the screen", {1220, 860, 600, 400}, {kLaptop}, {680, 500, 600, 400}},
      {"from the unplugged monitor", {1500, 1000, 600, 400}, {kLaptop}, {680, 500, 600, 400}},
      {"title bar below the screen's bottom", {50, 880, 600, 400}, {kLaptop}, {50, 500, 600, 400}},
      {"title bar above the screen's top", {50, -10, 600, 400}, {kLaptop}, {50, 0, 600, 400}},
      {"larger than the screen left", {1300, 0, 1900, 1000}, {kLaptop}, {0, 0, 1280, 900}},
      {"far away at the left", {-40000, -40000, 600, 400}, {kLaptop}, {0, 0, 600, 400}},
      {"under a panel at the top", {50, 10, 600, 400}, {{0, 30, 1280, 870}}, {50, 30, 600, 400}},
      {"on the monitor while it is there",
       {1500, 100, 600, 400},
       {kLaptop, kMonitor},
       {1500, 100, 600, 400}},
      {"title bar across both screens",
       {1230, 100, 100, 400},
       {kLaptop, kMonitor},
       {1230, 100, 100, 400}},
      {"nearer the monitor than the laptop",
       {4000, 100, 600, 400},
       {kLaptop, kMonitor},
       {2600, 100, 600, 400}},
      {"equally near: the first screen",
       {1280, -1000, 600, 400},
       {kLaptop, {1880, 0, 1280, 900}},
       {680, 0, 600, 400}},
      {"no screen at all", {1500, 1000, 600, 400}, {}, {1500, 1000, 600, 400}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlaceOnScreens(c.saved, c.screens), c.placed);
  }
}

}  // namespace
}  // namespace qel
