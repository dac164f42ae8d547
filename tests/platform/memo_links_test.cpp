#include "platform/memo_links.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "platform/byte_memo.h"
#include "support/key_input.h"

namespace qel {
namespace {

using test::Type;

// The links of the line's layout: start and length of each underlined range.
std::vector<std::pair<int, int>> UnderlinedRanges(const ByteMemo& memo) {
  std::vector<std::pair<int, int>> ranges;
  for (const auto& range : memo.document()->firstBlock().layout()->formats()) {
    if (range.format.fontUnderline()) ranges.emplace_back(range.start, range.length);
  }
  return ranges;
}

// The line being composed in used to lose its links until the commit.
TEST(MemoLinks, LinksStayBesideAPreedit) {
  ByteMemo memo;
  MemoLinks links(&memo);
  memo.resize(400, 200);
  memo.show();
  memo.setFocus();
  memo.SetText("<a> x <b>");
  QTextCursor caret = memo.textCursor();
  caret.setPosition(5);
  memo.setTextCursor(caret);
  QTextCharFormat composing;
  composing.setBackground(Qt::yellow);
  QInputMethodEvent preedit(QStringLiteral("かな"),
                            {{QInputMethodEvent::TextFormat, 0, 2, composing}});
  QApplication::sendEvent(&memo, &preedit);
  memo.grab();
  EXPECT_EQ(UnderlinedRanges(memo), (std::vector<std::pair<int, int>>{{0, 3}, {8, 3}}));
  const auto formats = memo.document()->firstBlock().layout()->formats();
  EXPECT_TRUE(std::any_of(formats.begin(), formats.end(), [](const auto& range) {
    return range.start == 5 && range.length == 2 && range.format.background() == Qt::yellow;
  }));
  // Composed inside a link, the link goes on after the pre-edit.
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("かな"));
  QApplication::sendEvent(&memo, &commit);
  ASSERT_EQ(memo.toPlainText(), QStringLiteral("<a> xかな <b>"));
  caret.setPosition(9);
  memo.setTextCursor(caret);
  QInputMethodEvent inside(QStringLiteral("ん"), {});
  QApplication::sendEvent(&memo, &inside);
  memo.grab();
  EXPECT_EQ(UnderlinedRanges(memo), (std::vector<std::pair<int, int>>{{0, 3}, {8, 1}, {10, 2}}));
}

// What the screen shows of the second line: how many of its pixels have the colour links take.
int LinkPixelsOnScreen(ByteMemo& memo, const QColor& link) {
  QApplication::processEvents();
  const QTextBlock line = memo.document()->firstBlock().next();
  QRect rect = memo.cursorRect(QTextCursor(line));
  rect.setRight(memo.viewport()->width());
  rect.translate(memo.viewport()->mapTo(&memo, QPoint()));
  const QImage shot = memo.screen()->grabWindow(memo.winId()).toImage().copy(rect);
  int pixels = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) pixels += shot.pixelColor(x, y).rgb() == link.rgb();
  }
  return pixels;
}

// An edit that makes or breaks a link repaints its line alone, and the link is drawn as it now
// stands there.
TEST(MemoLinks, AnEditedLinkIsDrawnAsItNowStands) {
  ByteMemo memo;
  MemoLinks links(&memo);
  memo.resize(400, 200);
  memo.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
  memo.SetText("before\r\n<*2> x\r\nafter");
  memo.viewport()->repaint();
  const QColor link =
      memo.document()->firstBlock().next().layout()->formats()[0].format.foreground().color();
  EXPECT_GT(LinkPixelsOnScreen(memo, link), 0);

  memo.SetSelection(11, 1);
  Type(&memo, QStringLiteral("-"));
  EXPECT_EQ(LinkPixelsOnScreen(memo, link), 0);
  memo.SetSelection(11, 1);
  Type(&memo, QStringLiteral(">"));
  EXPECT_GT(LinkPixelsOnScreen(memo, link), 0);
}

}  // namespace
}  // namespace qel
