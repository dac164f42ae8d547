#include "platform/byte_memo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <climits>
#include <string>

#include "platform/memo_text.h"
#include "support/key_input.h"
#include "support/scripted_prompts.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

using test::PressKey;
using test::ScriptedPrompts;
using test::Type;

class ByteMemoTest : public testing::Test {
 protected:
  ByteMemoTest() {
    memo.resize(300, 200);
    memo.show();
  }
  // Qt delivers a drop only after the drag has entered.
  void Drop(const QMimeData* data) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo.viewport(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo.viewport(), &drop);
  }

  ScriptedPrompts prompts;
  ByteMemo memo;
};

// Invalid bytes (0x80, 0xA0, 0xFD, a lead byte before CR and at the end), lone CR, lone LF,
// NUL, other control bytes and the duplicate sequences of NEC row 13 and the NEC-selected IBM
// extensions, which decode to a character with a variation selector.
const std::string kAwkwardPage =
    std::string("\x82\xA0\x80\xA0\xFD", 5) + "a\rb\nc" + std::string("\0d", 2) + "\r\r\n\n\r" +
    "\x01\x0B\x0C\x1F\x7F\t" + "\r\n\xED\x40\x87\x90\xFA\x54\x81\xE0\x82\r\n\r\n" + "\x88\x9F\x81";

TEST_F(ByteMemoTest, UneditedTextComesBackByteForByte) {
  for (const std::string& page : {kAwkwardPage, std::string(), std::string("\r\n"),
                                  std::string("\n"), std::string("\r"), QEL_SJIS("漢字\r\n")}) {
    memo.SetText(page);
    EXPECT_EQ(memo.Text(), page);
  }
}

// A line that the editor could not lay out in reasonable time is shown in pieces, read-only; the
// bytes, the offsets and the selections stay those of the page.
TEST_F(ByteMemoTest, VeryLongLineIsShownInPiecesReadOnlyWithTheBytesUnchanged) {
  const std::string unit = std::string("\x82\xA0", 2) + "a\rb\nc" + std::string("\0d", 2) +
                           "\xED\x40\x87\x90\xFA\x54\x88\x9F";
  auto repeated = [&](int times) {
    std::string line;
    for (int i = 0; i < times; ++i) line += unit;
    return line;
  };
  const std::string page = "short\r\n" + repeated(3000) + "\r\nend\r\n" + repeated(2000);
  memo.SetText(page, 1);
  ASSERT_TRUE(memo.Pieced());
  EXPECT_TRUE(memo.isReadOnly());
  EXPECT_GT(memo.document()->blockCount(), 4);
  EXPECT_EQ(memo.Text(), page);
  for (std::size_t at = 0; at < page.size(); at += 313) {
    SCOPED_TRACE(at);
    memo.SetSelection(static_cast<int>(at), 6001);
    const auto start = static_cast<std::size_t>(memo.SelStart());
    // Moved back to the start of a character at most, never into a CR LF.
    ASSERT_LE(start, at);
    ASSERT_GE(start + 1, at);
    if (page.compare(start, 2, "\r\n") != 0) {
      EXPECT_EQ(memo.document()->characterAt(memo.textCursor().selectionStart()),
                PageToDisplay(page.substr(start, 2)).at(0));
    }
    EXPECT_EQ(memo.SelText(), page.substr(start, static_cast<std::size_t>(memo.SelLength())));
  }
  memo.SetSelection(7, 3);
  memo.ReplaceSelection("x");
  Type(&memo, QStringLiteral("y"));
  EXPECT_EQ(memo.Text(), page);
  EXPECT_FALSE(memo.Modified());
  // Ending with CR LF, and a lead byte before a CR LF.
  for (const std::string& other : {page + "\r\n", repeated(2000) + "\x82\r\nx\x82"}) {
    memo.SetText(other);
    EXPECT_TRUE(memo.Pieced());
    EXPECT_EQ(memo.Text(), other);
  }
  memo.SetText("short\r\n", 2);
  EXPECT_FALSE(memo.Pieced());
  EXPECT_FALSE(memo.isReadOnly());
  // The kept document comes back with its pieces.
  memo.SetText(page, 1);
  EXPECT_TRUE(memo.Pieced());
  EXPECT_TRUE(memo.isReadOnly());
  EXPECT_EQ(memo.Text(), page);
}

TEST_F(ByteMemoTest, EditingOnePlaceKeepsEveryOtherByte) {
  memo.SetText(kAwkwardPage);
  memo.SetSelection(1, 0);  // inside あ: moves to its start
  EXPECT_EQ(memo.SelStart(), 0);
  memo.SetSelection(5, 0);  // after the three invalid bytes
  Type(&memo, QStringLiteral("漢"));
  std::string expected = kAwkwardPage;
  expected.insert(5, QEL_SJIS("漢"));
  EXPECT_EQ(memo.Text(), expected);

  // Deleting the variation-selector pair removes exactly its two bytes.
  const std::size_t pair = expected.find("\xED\x40");
  memo.SetSelection(static_cast<int>(pair), 2);
  EXPECT_EQ(memo.SelText(), "\xED\x40");
  PressKey(&memo, Qt::Key_Delete);
  expected.erase(pair, 2);
  EXPECT_EQ(memo.Text(), expected);
}

struct SelectionCase {
  int start, length;
  int selStart, selLength;
  std::string selText;
};

TEST_F(ByteMemoTest, SelectionCountsBytes) {
  // 漢字abc = 7 bytes, CR LF at 7 and 8, かな from 9, CR LF at 13, then 纊 (two units) and x.
  memo.SetText(QEL_SJIS("漢字abc\r\nかな\r\n") + "\xED\x40x");
  const SelectionCase cases[] = {
      {0, 0, 0, 0, ""},
      {2, 3, 2, 3, QEL_SJIS("字a")},
      {1, 2, 0, 2, QEL_SJIS("漢")},  // a start inside a character moves back to its start
      {6, 5, 6, 5, "c\r\n" + QEL_SJIS("か")},
      {8, 1, 7, 2, "\r\n"},  // inside CR LF: the end of the line
      {13, 2, 13, 2, "\r\n"},
      {15, 1, 15, 0, ""},  // half of 纊 is nothing
      {15, 3, 15, 3, "\xED\x40x"},
      {16, 2, 15, 3, "\xED\x40x"},
      {17, 100, 17, 1, "x"},  // clamped to the text
      {-4, 2, 0, 2, QEL_SJIS("漢")},
      {17, INT_MAX, 17, 1, "x"},  // no overflow on the way to the clamp
      {INT_MAX, INT_MAX, 18, 0, ""},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "SetSelection(" << c.start << ", " << c.length << ")");
    memo.SetSelection(c.start, c.length);
    EXPECT_EQ(memo.SelStart(), c.selStart);
    EXPECT_EQ(memo.SelLength(), c.selLength);
    EXPECT_EQ(memo.SelText(), c.selText);
  }
}

TEST_F(ByteMemoTest, SelectionFollowsTheCaretTheUserMoves) {
  memo.SetText(QEL_SJIS("あい\r\nう"));
  PressKey(&memo, Qt::Key_Down);  // to the second line
  EXPECT_EQ(memo.SelStart(), 6);
  PressKey(&memo, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(memo.SelLength(), 2);
  EXPECT_EQ(memo.SelText(), QEL_SJIS("う"));
  PressKey(&memo, Qt::Key_Backspace);
  Type(&memo, QStringLiteral("ｶﾅ"));  // half-width katakana: one byte each
  EXPECT_EQ(memo.SelStart(), 8);
  EXPECT_EQ(memo.Text(), QEL_SJIS("あい\r\nｶﾅ"));
}

TEST_F(ByteMemoTest, SetTextStartsFresh) {
  std::string longPage;
  for (int i = 0; i < 300; ++i) longPage += QEL_SJIS("行\r\n");
  memo.SetText(longPage);
  memo.SetSelection(600, 3);
  memo.ScrollCaretIntoView();
  Type(&memo, QStringLiteral("x"));
  ASSERT_GT(memo.verticalScrollBar()->value(), 0);

  memo.SetText(longPage);
  EXPECT_EQ(memo.SelStart(), 0);
  EXPECT_EQ(memo.SelLength(), 0);
  EXPECT_EQ(memo.verticalScrollBar()->value(), 0);
  EXPECT_LT(memo.cursorRect().top(), memo.fontMetrics().height());  // the first line is shown
  EXPECT_EQ(memo.Text(), longPage);

  // A short page after a scrolled long one.
  memo.SetSelection(600, 0);
  memo.ScrollCaretIntoView();
  memo.SetText(QEL_SJIS("短い\r\nページ"));
  EXPECT_LT(memo.cursorRect().top(), memo.fontMetrics().height());
  EXPECT_FALSE(memo.Modified());
}

// Going back to a text shown lately swaps its document in; the text area must then be exactly as
// SetText leaves it, and its hooks must follow the document.
TEST_F(ByteMemoTest, KeptTextComesBackAsSetTextLeavesIt) {
  std::string longPage;
  for (int i = 0; i < 300; ++i) longPage += QEL_SJIS("行") + std::to_string(i) + "\r\n";
  int swaps = 0;
  QTextDocument* swappedIn = nullptr;
  QObject::connect(&memo, &ByteMemo::DocumentSwapped, [&](QTextDocument* document) {
    ++swaps;
    swappedIn = document;
  });
  for (const bool wrap : {false, true}) {
    SCOPED_TRACE(wrap);
    memo.SetWordWrap(wrap);
    memo.SetText(longPage, 1);
    QTextDocument* first = memo.document();
    memo.SetSelection(1500, 4);
    memo.ScrollCaretIntoView();
    ASSERT_GT(memo.verticalScrollBar()->value(), 0);
    memo.SetText(QEL_SJIS("別のページ"), 2);
    memo.SetSelection(3, 2);
    swaps = 0;
    memo.SetText(longPage, 1);
    ASSERT_EQ(memo.document(), first);
    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(swappedIn, first);
    EXPECT_EQ(memo.Text(), longPage);
    EXPECT_EQ(memo.SelStart(), 0);
    EXPECT_EQ(memo.SelLength(), 0);
    EXPECT_EQ(memo.verticalScrollBar()->value(), 0);
    EXPECT_EQ(memo.horizontalScrollBar()->value(), 0);
    EXPECT_LT(memo.cursorRect().top(), memo.fontMetrics().height());
    EXPECT_FALSE(memo.Modified());
    EXPECT_EQ(memo.WordWrap(), wrap);

    // Typing sets the flag and recounts the line it changes, as in a document built anew.
    memo.SetSelection(1000, 0);
    const int before = memo.SelStart();
    Type(&memo, QStringLiteral("漢"));
    EXPECT_TRUE(memo.Modified());
    EXPECT_EQ(memo.SelStart(), before + 2);
    memo.SetSelection(before, 2);
    EXPECT_EQ(memo.SelText(), QEL_SJIS("漢"));
    std::string edited = longPage;
    edited.insert(static_cast<std::size_t>(before), QEL_SJIS("漢"));
    EXPECT_EQ(memo.Text(), edited);
    memo.SetText(QEL_SJIS("次"), 3);
  }
}

TEST_F(ByteMemoTest, OnlyAnUneditedTextOfTheSameKeyAndBytesComesBack) {
  memo.SetText("first", 1);
  QTextDocument* first = memo.document();
  Type(&memo, QStringLiteral("x"));
  memo.SetText("second", 2);
  // The edited document is not kept: the bytes given are shown, never the edit.
  memo.SetText("first", 1);
  EXPECT_NE(memo.document(), first);
  EXPECT_EQ(memo.Text(), "first");

  // The same key with other bytes (the page was changed elsewhere) is built anew.
  first = memo.document();
  memo.SetText("second", 2);
  memo.SetText("first, replaced", 1);
  EXPECT_NE(memo.document(), first);
  EXPECT_EQ(memo.Text(), "first, replaced");

  // A text set without a key is never kept, and leaves the one shown before kept.
  QTextDocument* replaced = memo.document();
  memo.SetText("no key");
  memo.SetText("first, replaced", 1);
  EXPECT_EQ(memo.document(), replaced);

  // Forgotten: another notebook may use the same keys.
  memo.SetText("second", 2);
  memo.ForgetKeptTexts();
  memo.SetText("first, replaced", 1);
  EXPECT_NE(memo.document(), replaced);
  EXPECT_EQ(memo.Text(), "first, replaced");
}

TEST_F(ByteMemoTest, OnlyTheLastFewTextsAreKeptAndTheyTakeFontAndWrapSetMeanwhile) {
  for (int key = 1; key <= 6; ++key) memo.SetText(std::to_string(key), key);
  QTextDocument* sixth = memo.document();
  memo.SetText("1", 1);
  EXPECT_EQ(memo.Text(), "1");
  memo.SetText("6", 6);
  EXPECT_EQ(memo.document(), sixth);
  memo.SetText("5", 5);
  const QFont font(QStringLiteral("Monospace"), 21);
  memo.setFont(font);
  memo.SetWordWrap(true);
  memo.SetText("6", 6);
  EXPECT_EQ(memo.document(), sixth);
  EXPECT_EQ(memo.document()->defaultFont(), memo.font());
  EXPECT_NE(memo.document()->defaultTextOption().wrapMode(), QTextOption::NoWrap);
  EXPECT_TRUE(memo.WordWrap());
  EXPECT_EQ(memo.Text(), "6");
}

TEST_F(ByteMemoTest, ModifyFlagIsSetByEveryChangeAndClearedOnlyByTheProgram) {
  memo.SetText("abc");
  EXPECT_FALSE(memo.Modified());
  memo.setFont(QFont(QStringLiteral("Monospace"), 20));
  EXPECT_FALSE(memo.Modified());

  Type(&memo, QStringLiteral("x"));
  EXPECT_TRUE(memo.Modified());
  // Back to the text that was set, the control was still edited.
  ASSERT_TRUE(memo.ApplySplices({{0, "x", ""}}));
  EXPECT_EQ(memo.Text(), "abc");
  EXPECT_TRUE(memo.Modified());

  memo.SetModified(false);
  EXPECT_FALSE(memo.Modified());
  memo.SetSelection(1, 1);
  memo.ReplaceSelection(QEL_SJIS("漢\r\n字"));
  EXPECT_TRUE(memo.Modified());
  EXPECT_EQ(memo.Text(), "a" + QEL_SJIS("漢\r\n字") + "c");
  EXPECT_EQ(memo.SelStart(), 7);  // the caret ends after the inserted text

  memo.SetText("abc");
  EXPECT_FALSE(memo.Modified());
  memo.ReplaceSelection("");
  EXPECT_TRUE(memo.Modified());
}

TEST_F(ByteMemoTest, WordWrapKeepsTextAndFlag) {
  EXPECT_FALSE(memo.WordWrap());
  EXPECT_EQ(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  memo.SetText(QEL_SJIS("あいう"));
  for (bool edited : {false, true}) {
    if (edited) Type(&memo, QStringLiteral("x"));
    memo.SetWordWrap(true);
    EXPECT_TRUE(memo.WordWrap());
    EXPECT_EQ(memo.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo.Modified(), edited);
    memo.SetWordWrap(false);
    EXPECT_EQ(memo.lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo.Modified(), edited);
  }
  EXPECT_EQ(memo.Text(), "x" + QEL_SJIS("あいう"));
}

TEST_F(ByteMemoTest, TabAndShiftReturnGoIntoTheText) {
  memo.SetText("");
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
  QApplication::sendEvent(&memo, &tab);
  Type(&memo, QStringLiteral("a"));
  QKeyEvent shiftReturn(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"));
  QApplication::sendEvent(&memo, &shiftReturn);
  Type(&memo, QStringLiteral("b"));
  EXPECT_EQ(memo.Text(), "\ta\r\nb");
}

TEST_F(ByteMemoTest, RefusesTypedCharactersThatShiftJisCannotHold) {
  memo.SetText("ab");
  memo.SetSelection(1, 0);
  const QString refused[] = {QStringLiteral("😀"), QStringLiteral("漢한"), QString(QChar(0x240A)),
                             QString(QChar(0xF780))};
  for (const QString& text : refused) {
    prompts.AnswerMessage(IdOk);
    Type(&memo, text);
  }
  EXPECT_EQ(memo.Text(), "ab");
  EXPECT_FALSE(memo.Modified());
  ASSERT_EQ(prompts.messages.size(), 4u);
  EXPECT_EQ(prompts.messages[0].text,
            QEL_SJIS("文字 U+1F600 は Shift-JIS で表せないため入力できません"));
  EXPECT_EQ(prompts.messages[1].text,
            QEL_SJIS("文字 U+D55C は Shift-JIS で表せないため入力できません"));
  EXPECT_EQ(prompts.messages[2].text,
            QEL_SJIS("文字 U+240A は Shift-JIS で表せないため入力できません"));
  EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Warning);
  EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(prompts.sounds, std::vector<Sound>(4, Sound::Default));
}

TEST_F(ByteMemoTest, RefusesInputMethodTextAndPastesWhole) {
  memo.SetText("ab");
  prompts.AnswerMessage(IdOk);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("あ😀"));
  QApplication::sendEvent(&memo, &commit);
  QApplication::processEvents();

  prompts.AnswerMessage(IdOk);
  QApplication::clipboard()->setText(QStringLiteral("かな\n한글"));
  memo.paste();
  EXPECT_EQ(memo.Text(), "ab");
  EXPECT_FALSE(memo.Modified());
  EXPECT_EQ(prompts.messages.size(), 2u);

  QApplication::clipboard()->setText(QStringLiteral("かな\nx"));
  memo.paste();
  EXPECT_EQ(memo.Text(), QEL_SJIS("かな\r\nxab"));
  EXPECT_TRUE(memo.Modified());
}

TEST_F(ByteMemoTest, CutAndPasteKeepTheBytesThatHaveNoCharacter) {
  memo.SetText(kAwkwardPage);
  memo.selectAll();
  memo.cut();
  EXPECT_EQ(memo.Text(), "");
  memo.paste();
  memo.paste();
  EXPECT_EQ(memo.Text(), kAwkwardPage + kAwkwardPage);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ByteMemoTest, DroppedTextIsRefusedAfterTheDropAndFilesAreLeftToTheWindow) {
  memo.SetText("ab");
  QMimeData text;
  text.setText(QStringLiteral("x😀"));
  Drop(&text);
  EXPECT_EQ(prompts.sounds.size(), 1u);
  EXPECT_TRUE(prompts.messages.empty());
  prompts.AnswerMessage(IdOk);
  QApplication::processEvents();
  EXPECT_EQ(prompts.messages.size(), 1u);

  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QStringLiteral("/notes/a.qel"))});
  Drop(&files);
  EXPECT_EQ(memo.Text(), "ab");
  EXPECT_FALSE(memo.Modified());
}

TEST_F(ByteMemoTest, RightButtonWithoutPopupKeepsTheSelection) {
  memo.SetText(QEL_SJIS("<a.qel*3> あいう"));
  memo.SetSelection(0, 9);
  std::vector<Qt::MouseButton> downs;
  QObject::connect(&memo, &ByteMemo::MouseDown,
                   [&](Qt::MouseButton button) { downs.push_back(button); });
  QMenu menu;
  menu.addAction(QStringLiteral("item"));
  memo.SetPopupMenu(&menu);

  const QPoint far(250, 150);
  QMouseEvent press(QEvent::MouseButtonPress, far, memo.viewport()->mapToGlobal(far),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(memo.viewport(), &press);
  QContextMenuEvent context(QContextMenuEvent::Mouse, far, memo.viewport()->mapToGlobal(far));
  QApplication::sendEvent(memo.viewport(), &context);
  EXPECT_EQ(memo.SelStart(), 0);
  EXPECT_EQ(memo.SelLength(), 9);
  EXPECT_FALSE(menu.isVisible());
  EXPECT_EQ(downs, std::vector<Qt::MouseButton>{Qt::RightButton});

  memo.SetAutoPopup(true);
  QApplication::sendEvent(memo.viewport(), &context);
  EXPECT_TRUE(menu.isVisible());
  menu.hide();
}

}  // namespace
}  // namespace qel
