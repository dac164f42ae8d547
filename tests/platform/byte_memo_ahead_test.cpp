#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/byte_memo.h"
#include "support/key_input.h"
#include "text/sjis_literal.h"
#include "text/splice.h"

namespace qel {
namespace {

using test::Type;

class ByteMemoAhead : public testing::Test {
 protected:
  ByteMemoAhead() {
    memo.resize(300, 200);
    memo.show();
  }
  void Prepare(const std::vector<std::pair<int, const std::string*>>& texts) {
    std::vector<ByteMemo::KeyedText> keyed;
    for (const auto& [key, bytes] : texts) keyed.push_back({key, bytes});
    memo.PrepareTexts(keyed);
  }
  bool WaitUntilPrepared(int key) {
    return QTest::qWaitFor([&] { return memo.Prepared(key); }, 10000);
  }

  ByteMemo memo;
};

std::string LongPage(const std::string& line, int lines) {
  std::string page;
  for (int i = 0; i < lines; ++i) page += line + std::to_string(i) + "\r\n";
  return page;
}

// Awkward bytes (lone CR and LF, NUL, bytes that are no character, a sequence shown with a
// variation selector) over more lines than the text area shows.
const std::string kAwkward = LongPage(std::string("\x82\xA0\x80\rb\nc\0d\xED\x40", 11), 300);

// A document built ahead shows exactly what a fill shows and behaves the same from there on.
TEST_F(ByteMemoAhead, PreparedTextComesBackAsAFillLeavesIt) {
  const std::string other = LongPage(QEL_SJIS("別のページ"), 200);
  for (const bool wrap : {false, true}) {
    SCOPED_TRACE(wrap);
    memo.SetWordWrap(wrap);
    memo.SetText(other, 1);
    memo.SetSelection(3, 2);
    // Left scrolled down.
    memo.verticalScrollBar()->setValue(memo.verticalScrollBar()->maximum() / 2);
    Prepare({{2, &kAwkward}});
    ASSERT_TRUE(WaitUntilPrepared(2));
    int swaps = 0;
    const auto swapped =
        QObject::connect(&memo, &ByteMemo::DocumentSwapped, [&](QTextDocument*) { ++swaps; });
    memo.SetText(kAwkward, 2);
    QObject::disconnect(swapped);
    EXPECT_EQ(swaps, 1);
    EXPECT_FALSE(memo.Prepared(2));

    ByteMemo fresh;
    fresh.resize(300, 200);
    fresh.SetWordWrap(wrap);
    fresh.SetText(kAwkward);
    EXPECT_EQ(memo.document()->toRawText(), fresh.document()->toRawText());
    EXPECT_EQ(memo.Text(), kAwkward);
    EXPECT_EQ(memo.SelStart(), 0);
    EXPECT_EQ(memo.SelLength(), 0);
    EXPECT_EQ(memo.verticalScrollBar()->value(), 0);
    EXPECT_EQ(memo.cursorForPosition(QPoint(0, 0)).blockNumber(), 0);
    EXPECT_EQ(memo.document()->defaultTextOption().wrapMode(),
              fresh.document()->defaultTextOption().wrapMode());
    EXPECT_FALSE(memo.Modified());
    EXPECT_FALSE(memo.isReadOnly());
    EXPECT_FALSE(memo.document()->isUndoRedoEnabled());
    EXPECT_EQ(memo.document()->parent(), &memo);
    EXPECT_EQ(memo.document()->defaultFont(), memo.font());
    for (int at = 0; at < static_cast<int>(kAwkward.size()); at += 97) {
      memo.SetSelection(at, 5);
      fresh.SetSelection(at, 5);
      ASSERT_EQ(memo.SelStart(), fresh.SelStart()) << at;
      ASSERT_EQ(memo.SelText(), fresh.SelText()) << at;
    }

    // Edits are reported against its bytes.
    std::string mirror = kAwkward;
    const auto edited = QObject::connect(&memo, &ByteMemo::Edited,
                                         [&](const std::vector<Splice>& splices, EditKind) {
                                           for (const Splice& splice : splices)
                                             EXPECT_TRUE(ApplySplice(mirror, splice));
                                         });
    memo.SetSelection(1000, 3);
    Type(&memo, QStringLiteral("漢"));
    QObject::disconnect(edited);
    EXPECT_EQ(mirror, memo.Text());
    EXPECT_TRUE(memo.Modified());
  }
}

// The font set while a text is built ahead, or after, is the one it is shown in.
TEST_F(ByteMemoAhead, PreparedTextTakesTheFontOfTheTextArea) {
  const std::string page = LongPage("abc", 50);
  QFont font = memo.font();
  for (const bool whileBuilding : {true, false}) {
    SCOPED_TRACE(whileBuilding);
    const int key = whileBuilding ? 2 : 3;
    memo.SetText("shown", 1);
    Prepare({{key, &page}});
    font.setPointSize(font.pointSize() + 3);
    if (whileBuilding) memo.setFont(font);
    ASSERT_TRUE(WaitUntilPrepared(key));
    if (!whileBuilding) memo.setFont(font);
    memo.SetText(page, key);
    EXPECT_EQ(memo.document()->defaultFont(), font);
    // Its lines are as wide as the font makes them.
    ByteMemo fresh;
    fresh.setFont(font);
    fresh.resize(memo.size());
    fresh.SetText(page);
    const auto width = [](const ByteMemo& of) {
      const QTextBlock first = of.document()->firstBlock();
      of.document()->documentLayout()->blockBoundingRect(first);
      return first.layout()->lineAt(0).naturalTextWidth();
    };
    EXPECT_EQ(width(memo), width(fresh));
  }
}

TEST_F(ByteMemoAhead, OnlyTextsAskedForLastAndWithinTheBudgetAreBuilt) {
  const std::string first = LongPage("first", 100);
  const std::string second = LongPage("second", 100);
  const std::string changed = LongPage("second, changed", 100);
  // A line too long to lay out, and more than the budget holds.
  const std::string pieced(ByteMemo::kLongLineBytes + 1, 'x');
  std::string huge;
  while (huge.size() <= ByteMemo::kAheadBudget / 3) huge += std::string(98, 'y') + "\r\n";
  // Shown by the editor, so that it is the budget that passes it over.
  memo.SetLargeLimits(SIZE_MAX, SIZE_MAX);
  memo.SetText("shown", 9);
  Prepare({{1, &first}, {5, &pieced}, {2, &second}, {6, &huge}, {3, &first}});
  ASSERT_TRUE(WaitUntilPrepared(1));
  ASSERT_TRUE(WaitUntilPrepared(2));
  QTest::qWait(50);
  EXPECT_FALSE(memo.Prepared(5));
  EXPECT_FALSE(memo.Prepared(6));
  EXPECT_FALSE(memo.Prepared(3));  // after the one the budget stops at

  // The same key with other bytes is built anew; a key no longer asked for is dropped.
  Prepare({{2, &changed}});
  EXPECT_FALSE(memo.Prepared(1));
  EXPECT_FALSE(memo.Prepared(2));
  ASSERT_TRUE(WaitUntilPrepared(2));
  memo.SetText(second, 2);
  EXPECT_EQ(memo.Text(), second);
  memo.SetText(changed, 2);
  EXPECT_EQ(memo.Text(), changed);

  // Another notebook: nothing built ahead stays.
  Prepare({{1, &first}});
  ASSERT_TRUE(WaitUntilPrepared(1));
  memo.ForgetKeptTexts();
  EXPECT_FALSE(memo.Prepared(1));
}

// Asked for again and again as pages are switched, with a text area that goes away while the
// worker builds: nothing leaks or crashes (the sanitizer build watches).
TEST_F(ByteMemoAhead, RequestsOverlapAndTheTextAreaMayGoFirst) {
  const std::string a = LongPage("a", 5000);
  const std::string b = LongPage("b", 5000);
  for (int round = 0; round < 20; ++round) {
    Prepare({{round % 3, &a}, {round % 3 + 1, &b}});
    QApplication::processEvents();
  }
  ASSERT_TRUE(WaitUntilPrepared(19 % 3));
  ASSERT_TRUE(WaitUntilPrepared(19 % 3 + 1));
  {
    ByteMemo leaving;
    std::vector<ByteMemo::KeyedText> texts{{1, &a}, {2, &b}};
    leaving.PrepareTexts(texts);
  }
  QApplication::processEvents();
}

}  // namespace
}  // namespace qel
