#include "platform/memo_links.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "platform/byte_memo.h"

namespace qel {
namespace {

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

}  // namespace
}  // namespace qel
