#include "platform/after_paint.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>

namespace qel {
namespace {

class PaintLog : public QWidget {
 public:
  std::string* log = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override { *log += "paint "; }
};

// Work waits for the paint asked for before it, and for work queued before it; a context that
// goes first takes its work with it.
TEST(AfterPaint, WorkRunsAfterThePaintAndInTurn) {
  std::string log;
  PaintLog widget;
  widget.log = &log;
  widget.resize(100, 100);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  QApplication::processEvents();
  log.clear();

  widget.update();
  AfterPaint(&widget, [&] { log += "first "; });
  AfterPaint(&widget, [&] { log += "second "; });
  auto gone = std::make_unique<QObject>();
  AfterPaint(gone.get(), [&] { log += "gone "; });
  gone.reset();
  QApplication::processEvents();
  EXPECT_EQ(log, "paint first second ");
}

}  // namespace
}  // namespace qel
