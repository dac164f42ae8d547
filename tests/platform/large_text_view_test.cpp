#include "platform/large_text_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <vector>

#include "platform/byte_memo.h"
#include "platform/memo_links.h"
#include "platform/memo_text.h"
#include "support/key_input.h"
#include "text/sjis_literal.h"
#include "text/splice.h"

namespace qel {
namespace {

using test::PressKey;
using test::Type;

// A text area whose limit is low enough that small pages are shown by the large view.
class LargePage : public testing::Test {
 protected:
  LargePage() {
    memo.SetLargeLimits(400, 30);
    memo.resize(400, 200);
    memo.show();
    memo.setFocus();
    QApplication::setActiveWindow(&memo);
  }
  LargeTextView& View() { return *memo.LargeView(); }
  QPoint RowPoint(int row, int x = 6) const {
    const int height = memo.LargeView()->fontMetrics().lineSpacing();
    return {x, 4 + row * height + height / 2};
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    PressKey(&View(), key, modifiers);
  }
  int Caret() const {
    // The caret is the end of the selection that moved.
    return memo.SelStart() + memo.SelLength();
  }

  ByteMemo memo;
};

// Lone CR and LF, NUL, a stray byte, a lead byte before CR LF, NEC and IBM codes.
std::string AwkwardLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += QEL_SJIS("行") + std::to_string(i) + "a\rb\nc" + std::string("\0\x80", 2) +
            "\xED\x40\x82\r\n";
  }
  return text;
}

TEST_F(LargePage, ShowsTheBytesReadOnlyWithOffsetsOfTheBytes) {
  const std::string page = AwkwardLines(60);
  memo.SetText(page, 1);
  ASSERT_TRUE(memo.Large());
  EXPECT_TRUE(View().isVisible());
  EXPECT_TRUE(View().hasFocus());
  EXPECT_EQ(memo.Text(), page);
  EXPECT_EQ(memo.SelStart(), 0);
  EXPECT_EQ(memo.SelLength(), 0);
  // The rows are drawn: the view is not all background.
  const QImage drawn = memo.grab().toImage();
  const QRgb background = drawn.pixel(drawn.width() / 2, drawn.height() - 30);
  bool inked = false;
  for (int y = 0; y < 30 && !inked; ++y) {
    for (int x = 0; x < 120 && !inked; ++x) inked = drawn.pixel(x, y) != background;
  }
  EXPECT_TRUE(inked);
  // Offsets move back to a character start, never into a CR LF, and select exactly those bytes.
  for (std::size_t at = 0; at < page.size(); at += 7) {
    SCOPED_TRACE(at);
    memo.SetSelection(static_cast<int>(at), 9);
    const auto start = static_cast<std::size_t>(memo.SelStart());
    ASSERT_LE(start, at);
    ASSERT_GE(start + 1, at);
    EXPECT_FALSE(start > 0 && page.compare(start - 1, 2, "\r\n") == 0);
    EXPECT_EQ(memo.SelText(), page.substr(start, static_cast<std::size_t>(memo.SelLength())));
  }
  memo.SetSelection(static_cast<int>(page.size()) + 5, 100);
  EXPECT_EQ(memo.SelStart(), static_cast<int>(page.size()));
  EXPECT_EQ(memo.SelLength(), 0);
}

TEST_F(LargePage, NothingEditsTheTextAndItIsNeitherModifiedNorReported) {
  const std::string page = AwkwardLines(40);
  memo.SetText(page, 1);
  int edits = 0;
  QObject::connect(&memo, &ByteMemo::Edited, [&] { ++edits; });
  memo.SetSelection(10, 4);
  Type(&View(), QStringLiteral("漢"));
  for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Tab}) {
    Key(key);
  }
  QTest::keyClicks(&View(), "typed");
  memo.ReplaceSelection("x");
  EXPECT_FALSE(memo.ApplySplices({Splice{0, "", "x"}}));
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  memo.paste();
  memo.cut();
  EXPECT_EQ(memo.Text(), page);
  EXPECT_FALSE(memo.Modified());
  EXPECT_EQ(edits, 0);
}

TEST_F(LargePage, KeysMoveAndSelectByCharactersRowsAndPages) {
  // Rows: "ab" + あ, "", then 58 of "abline N".
  std::string page = "ab" + QEL_SJIS("あ") + "\r\n\r\n";
  for (int i = 0; i < 58; ++i) page += "abline " + std::to_string(i) + "\r\n";
  memo.SetText(page);
  ASSERT_TRUE(memo.Large());
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  EXPECT_EQ(Caret(), 2);
  Key(Qt::Key_Right);  // over the double-byte character
  EXPECT_EQ(Caret(), 4);
  Key(Qt::Key_Right);  // over the CR LF to the empty line
  EXPECT_EQ(Caret(), 6);
  Key(Qt::Key_Left);
  EXPECT_EQ(Caret(), 4);
  Key(Qt::Key_Home);
  EXPECT_EQ(Caret(), 0);
  Key(Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(memo.SelStart(), 0);
  EXPECT_EQ(memo.SelLength(), 4);
  EXPECT_EQ(memo.SelText(), "ab" + QEL_SJIS("あ"));
  // Without Shift a selection collapses to the end moved to.
  Key(Qt::Key_Right);
  EXPECT_EQ(memo.SelLength(), 0);
  EXPECT_EQ(Caret(), 4);
  // Down keeps the column: past the empty line, two characters into "abline 0".
  Key(Qt::Key_Home);
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  Key(Qt::Key_Down);
  EXPECT_EQ(Caret(), 6);
  Key(Qt::Key_Down);
  EXPECT_EQ(Caret(), 10);
  // A page down moves the caret and the view by the rows on screen.
  const int rows = (View().viewport()->height() - 4) / View().fontMetrics().lineSpacing();
  Key(Qt::Key_PageDown);
  const auto expectedRow = static_cast<std::size_t>(2 + rows - 1);
  EXPECT_EQ(Caret(), static_cast<int>(page.find("abline " + std::to_string(expectedRow - 2)) + 2));
  EXPECT_GT(View().verticalScrollBar()->value(), 0);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Caret(), static_cast<int>(page.size()));
  EXPECT_EQ(View().verticalScrollBar()->value(), View().verticalScrollBar()->maximum());
  Key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(memo.SelStart(), 0);
  EXPECT_EQ(memo.SelLength(), static_cast<int>(page.size()));
  EXPECT_EQ(View().verticalScrollBar()->value(), 0);
  Key(Qt::Key_Right);
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(memo.SelText(), page);
}

TEST_F(LargePage, TheMouseSetsTheCaretDragsASelectionAndDoubleClickSelectsAWord) {
  std::string page;
  for (int i = 0; i < 40; ++i) page += "word" + std::to_string(i) + " other\r\n";
  memo.SetText(page);
  QWidget* surface = memo.TextSurface();
  ASSERT_EQ(surface, View().viewport());
  std::vector<Qt::MouseButton> downs;
  QObject::connect(&memo, &ByteMemo::MouseDown, [&](Qt::MouseButton b) { downs.push_back(b); });
  QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, RowPoint(2, 2));
  EXPECT_EQ(Caret(), static_cast<int>(page.find("word2")));
  QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, RowPoint(1, 2));
  QTest::mouseMove(surface, RowPoint(3, 2));
  QMouseEvent move(QEvent::MouseMove, RowPoint(3, 2), surface->mapToGlobal(RowPoint(3, 2)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(surface, &move);
  QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, RowPoint(3, 2));
  EXPECT_EQ(memo.SelText(),
            page.substr(page.find("word1"), page.find("word3") - page.find("word1")));
  QTest::mouseDClick(surface, Qt::LeftButton, Qt::NoModifier, RowPoint(4, 12));
  EXPECT_EQ(memo.SelText(), "word4");
  // The right button neither moves the caret nor selects.
  QTest::mouseClick(surface, Qt::RightButton, Qt::NoModifier, RowPoint(6, 2));
  EXPECT_EQ(memo.SelText(), "word4");
  EXPECT_EQ(downs.back(), Qt::RightButton);
  EXPECT_NE(std::find(downs.begin(), downs.end(), Qt::LeftButton), downs.end());
}

TEST_F(LargePage, CopyPutsTheBytesAndTheirTextOnTheClipboard) {
  const std::string page = AwkwardLines(40);
  memo.SetText(page);
  memo.SetSelection(0, 40);
  const std::string selected = memo.SelText();
  memo.copy();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->data(kPageBytesFormat).toStdString(), selected);
  EXPECT_EQ(data->text(), PageToDisplay(selected));
  // Pasted into an ordinary page, the bytes come back as they were.
  memo.SetText("x");
  ASSERT_FALSE(memo.Large());
  memo.SetSelection(1, 0);
  memo.paste();
  EXPECT_EQ(memo.Text(), "x" + selected);
}

TEST_F(LargePage, ACaretSetFarDownIsScrolledIntoView) {
  std::string page;
  for (int i = 0; i < 2000; ++i) page += std::to_string(i) + "\r\n";
  memo.SetText(page);
  QScrollBar* bar = View().verticalScrollBar();
  EXPECT_EQ(bar->maximum() + bar->pageStep(), 2001);
  memo.SetSelection(static_cast<int>(page.find("1500\r\n")), 4);
  memo.ScrollCaretIntoView();
  EXPECT_LE(bar->value(), 1500);
  EXPECT_GT(bar->value() + bar->pageStep(), 1500);
  memo.SetSelection(0, 0);
  memo.ScrollCaretIntoView();
  EXPECT_EQ(bar->value(), 0);
}

// A long line in a large page is shown in pieces: the keys walk over their ends as over any
// other place inside the line.
TEST_F(LargePage, ALongLineInsideIsShownInPiecesAndWalkedAcross) {
  std::string line;
  while (line.size() <= ByteMemo::kLongLineBytes) line += QEL_SJIS("漢") + "a";
  const std::string page = line + "\r\nend";
  memo.SetText(page);
  ASSERT_TRUE(memo.Large());
  EXPECT_EQ(memo.Text(), page);
  // The first piece ends at the first character start from the piece size on: the "a" after
  // the 漢 at 3999.
  static_assert(ByteMemo::kPieceBytes == 4000);
  memo.SetSelection(3999, 0);
  Key(Qt::Key_Right);
  EXPECT_EQ(Caret(), 4001);
  Key(Qt::Key_Right);
  EXPECT_EQ(Caret(), 4002);
  Key(Qt::Key_Left);
  Key(Qt::Key_Left);
  EXPECT_EQ(Caret(), 3999);
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_Home);
  EXPECT_EQ(Caret(), static_cast<int>(line.size() + 2));
}

TEST_F(LargePage, AnOrdinaryPageAfterItIsEditableAgain) {
  memo.SetText(AwkwardLines(60), 1);
  ASSERT_TRUE(memo.Large());
  memo.SetText("short\r\n", 2);
  EXPECT_FALSE(memo.Large());
  EXPECT_FALSE(View().isVisible());
  EXPECT_FALSE(memo.isReadOnly());
  EXPECT_TRUE(memo.hasFocus());
  EXPECT_EQ(memo.TextSurface(), memo.viewport());
  memo.SetSelection(0, 0);
  Type(&memo, QStringLiteral("x"));
  EXPECT_EQ(memo.Text(), "xshort\r\n");
  EXPECT_TRUE(memo.Modified());
  // A large text is not kept: shown again, it is read again.
  memo.SetText(AwkwardLines(60), 1);
  EXPECT_TRUE(memo.Large());
  EXPECT_EQ(memo.Text(), AwkwardLines(60));
}

TEST_F(LargePage, LinksAreFollowedByControlClickAndShowTheHand) {
  MemoLinks links(&memo);
  std::vector<std::string> followed;
  QObject::connect(&links, &MemoLinks::LinkClicked,
                   [&](const std::string& link) { followed.push_back(link); });
  links.SetBrokenTest([](const std::string& link) { return link == "<gone>"; });
  std::string page;
  for (int i = 0; i < 40; ++i) page += "<a.qel*" + std::to_string(i) + "> <gone>\r\n";
  memo.SetText(page);
  QWidget* surface = memo.TextSurface();
  EXPECT_TRUE(links.IsBroken("<gone>"));
  EXPECT_EQ(links.LinkAt(RowPoint(3, 10)), std::optional<std::string>("<a.qel*3>"));
  EXPECT_EQ(links.LinkAt(RowPoint(3, 1000)), std::nullopt);
  const int caret = Caret();
  QTest::mouseClick(surface, Qt::LeftButton, Qt::ControlModifier, RowPoint(3, 10));
  EXPECT_EQ(followed, std::vector<std::string>{"<a.qel*3>"});
  EXPECT_EQ(Caret(), caret);
  QMouseEvent hover(QEvent::MouseMove, RowPoint(5, 10), surface->mapToGlobal(RowPoint(5, 10)),
                    Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
  QApplication::sendEvent(surface, &hover);
  EXPECT_EQ(surface->cursor().shape(), Qt::PointingHandCursor);
  // A plain click is a click.
  QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, RowPoint(3, 10));
  EXPECT_EQ(followed.size(), 1u);
}

// The zoom sets the text area's font: the view draws in it, and fewer rows fit.
TEST_F(LargePage, TheViewTakesTheFontOfTheTextArea) {
  std::string page;
  for (int i = 0; i < 200; ++i) page += std::to_string(i) + "\r\n";
  memo.SetText(page);
  const int rows = View().verticalScrollBar()->pageStep();
  QFont bigger = memo.font();
  bigger.setPointSizeF(bigger.pointSizeF() * 2);
  memo.setFont(bigger);
  EXPECT_EQ(View().font(), bigger);
  EXPECT_LT(View().verticalScrollBar()->pageStep(), rows);
  EXPECT_EQ(View().verticalScrollBar()->maximum() + View().verticalScrollBar()->pageStep(), 201);
}

}  // namespace
}  // namespace qel
