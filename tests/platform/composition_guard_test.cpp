/*
 * Exercises what becomes of text composed with an input method when the user clicks elsewhere,
 * clicks in the same control, or converts committed text again. The tests share one window with a
 * single-line and a multi-line field, send them simulated input and compare their contents
 * afterwards. Common callbacks for reading and selecting let the same steps run on both fields,
 * and scripted prompts record the message boxes.
 */
#include "platform/composition_guard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "platform/qt_text.h"
#include "support/plugin_like_input.h"
#include "support/scripted_prompts.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

using test::ClickWhileComposing;
using test::MoveFocusWhileComposing;
using test::Reconvert;
using test::ScriptedPrompts;

// Plays one complete composition: the first event shows the text as provisional preedit, the
// second carries it as the commit string. The second event's own preedit is empty, which clears
// the provisional text as the final text goes in.
void Compose(QWidget* field, const QString& text) {
  QInputMethodEvent preedit(text, {});
  QApplication::sendEvent(field, &preedit);
  QInputMethodEvent commit;
  commit.setCommitString(text);
  QApplication::sendEvent(field, &commit);
}

// The title field above the text area, in one active window, as in the main window.
class CompositionGuardTest : public testing::Test {
 protected:
  CompositionGuardTest() {
    // The layout belongs to the window, so addWidget makes both fields children of the window,
    // which deletes them.
    auto* layout = new QVBoxLayout(&window);
    title = new ByteLineEdit;
    memo = new ByteMemo;
    layout->addWidget(title);
    layout->addWidget(memo);
    window.show();
    window.activateWindow();
    // A field gets the keyboard focus only in an active window, so setFocus in the tests depends
    // on this wait.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  struct Control {
    const char* name;
    QWidget* widget;
    std::function<std::string()> text;
    // Selects from anchor to cursor (character offsets).
    std::function<void(int, int)> select;
  };
  std::vector<Control> Controls() {
    // QLineEdit selects backwards for a negative length: select(7, 5) becomes setSelection(7, -2).
    return {{"title", title, [this] { return title->Text(); },
             [this](int anchor, int cursor) { title->setSelection(anchor, cursor - anchor); }},
            {"text area", memo, [this] { return memo->Text(); },
             [this](int anchor, int cursor) {
               // Setting the anchor first and then moving with KeepAnchor preserves the direction,
               // so select(7, 5) leaves the cursor at 5.
               QTextCursor selection = memo->textCursor();
               selection.setPosition(anchor);
               selection.setPosition(cursor, QTextCursor::KeepAnchor);
               memo->setTextCursor(selection);
             }}};
  }

  // Declared before the window and so destroyed after it: the prompts outlive the fields.
  ScriptedPrompts prompts;
  QWidget window;
  ByteLineEdit* title;
  ByteMemo* memo;
};

TEST_F(CompositionGuardTest, ACompositionLeftByAClickStaysWhereItWasComposed) {
  const std::vector<Control> controls = Controls();
  for (const auto& [from, to] : {std::pair{controls[0], controls[1]}, {controls[1], controls[0]}}) {
    SCOPED_TRACE(std::string(from.name) + " -> " + to.name);
    // Both fields are reset on each pass, because the pass before left composed text in them.
    title->SetText("a");
    title->setCursorPosition(1);
    memo->SetText("b");
    memo->moveCursor(QTextCursor::End);
    from.widget->setFocus();
    MoveFocusWhileComposing(from.widget, to.widget, QStringLiteral("さくら"));
    EXPECT_EQ(from.text(), (from.widget == title ? "a" : "b") + QEL_SJIS("さくら"));
    EXPECT_EQ(to.text(), to.widget == title ? "a" : "b");
    // What the user then composes in the new control goes in, the same text too.
    Compose(to.widget, QStringLiteral("さくら"));
    EXPECT_EQ(to.text(), (to.widget == title ? "a" : "b") + QEL_SJIS("さくら"));
  }
}

// The click in the control itself: the text went in at the composition and again at the click.
TEST_F(CompositionGuardTest, ACompositionEndedByAClickInItsControlGoesInOnce) {
  title->SetText("ab");
  title->setCursorPosition(2);
  title->setFocus();
  ClickWhileComposing(title, title, QPoint(2, title->height() / 2), QStringLiteral("さくら"));
  EXPECT_EQ(title->text().count(QStringLiteral("さくら")), 1);
  // Two letters and three kana; a second insertion would make it 8.
  EXPECT_EQ(title->text().size(), 5);
  memo->SetText("ab\r\ncd");
  memo->moveCursor(QTextCursor::End);
  memo->setFocus();
  ClickWhileComposing(memo, memo->viewport(), QPoint(2, 3), QStringLiteral("さくら"));
  EXPECT_EQ(memo->toPlainText().count(QStringLiteral("さくら")), 1);
  // The CR LF counts as one character in the plain text: 5 for the two lines and 3 for the kana.
  EXPECT_EQ(memo->toPlainText().size(), 8);
  // The same text composed after the click goes in.
  Compose(memo, QStringLiteral("さくら"));
  EXPECT_EQ(memo->toPlainText().count(QStringLiteral("さくら")), 2);
}

TEST_F(CompositionGuardTest, AnEmojiLeftByAClickGivesOneMessage) {
  memo->SetText("b");
  memo->setFocus();
  ASSERT_TRUE(memo->hasFocus());
  prompts.AnswerMessage(IdOk);
  MoveFocusWhileComposing(memo, title, QStringLiteral("🍣"));
  // Runs what is still queued, so that a second message opening late would be counted too.
  QApplication::processEvents();
  EXPECT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(memo->Text(), "b");
  EXPECT_EQ(title->Text(), "");
}

// Qt's editors removed the selection and then the range the input method named: two more
// characters before the selection went.
TEST_F(CompositionGuardTest, ReconversionReplacesExactlyTheSelection) {
  for (const Control& control : Controls()) {
    for (const bool backwards : {false, true}) {
      // The second candidate equals the selected text: it must replace it, neither vanishing nor
      // appearing twice.
      for (const QString& chosen : {QStringLiteral("便況"), QStringLiteral("勉強")}) {
        SCOPED_TRACE(std::string(control.name) + (backwards ? ", backwards, " : ", ") +
                     chosen.toStdString());
        title->SetText(QEL_SJIS("ニホンゴを勉強しています"));
        memo->SetText(QEL_SJIS("ニホンゴを勉強しています\r\n2"));
        control.widget->setFocus();
        // The first five characters come before 勉強, so offsets 5 to 7 select exactly that word, in
        // either direction.
        backwards ? control.select(7, 5) : control.select(5, 7);
        Reconvert(control.widget, QStringLiteral("べんきょう"), chosen);
        const std::string expected = QEL_SJIS("ニホンゴを") + FromQString(chosen) +
                                     QEL_SJIS("しています") +
                                     (control.widget == memo ? "\r\n2" : "");
        EXPECT_EQ(control.text(), expected);
      }
    }
  }
}

}  // namespace
}  // namespace qel
