#include "platform/outer_bounds.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

namespace qel {
namespace {

// Under Wayland a window cannot place itself and reads its position as 0, 0: the position kept
// is the one that was set, also when it lies on a screen that is gone, while the size follows
// the window.
TEST(OuterBoundsTest, WithoutKnownPositionsKeepsThePositionSetAndTheSizeOfTheWindow) {
  QWidget window;
  OuterBounds bounds(window, false);
  bounds.Set(QRect(5000, -4000, 320, 240));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(bounds.Get().topLeft(), QPoint(5000, -4000));
  window.resize(window.size() + QSize(30, 20));
  EXPECT_EQ(bounds.Get(), QRect(QPoint(5000, -4000), window.frameGeometry().size()));
}

}  // namespace
}  // namespace qel
