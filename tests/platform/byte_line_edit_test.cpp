/*
 * Exercises a line edit whose text is set and read as Shift-JIS bytes while its caret counts
 * characters. Input arrives by keys, by paste and by input method, and the tests compare the text,
 * the caret and the modified flag afterwards. Refused input brings a message, so an answer is
 * queued in the scripted prompts before the events that show it are processed.
 */
#include "platform/byte_line_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <string>

#include "support/key_input.h"
#include "support/scripted_prompts.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

using test::ScriptedPrompts;
using test::Type;

class ByteLineEditTest : public testing::Test {
 protected:
  ByteLineEditTest() { edit.show(); }
  // Declared before edit, so it is still there while edit is destroyed.
  ScriptedPrompts prompts;
  ByteLineEdit edit;
};

TEST_F(ByteLineEditTest, TextIsBytesAndSetTextStartsFresh) {
  // 0x80 is no Shift-JIS character by itself, and the half-width kana take one byte each; both
  // have to come back unchanged.
  const std::string title = QEL_SJIS("目次") + "\x80" + QEL_SJIS("ﾍﾟｰｼﾞ");
  edit.SetText(title);
  EXPECT_EQ(edit.Text(), title);
  EXPECT_EQ(edit.cursorPosition(), 0);
  EXPECT_FALSE(edit.Modified());
  EXPECT_FALSE(edit.isUndoAvailable());
}

TEST_F(ByteLineEditTest, ModifyFlagStaysSetAfterAnyEdit) {
  edit.SetText("abc");
  edit.setCursorPosition(3);
  Type(&edit, QStringLiteral("d"));
  EXPECT_TRUE(edit.Modified());
  // Undoing gives back the old text but does not clear the flag; SetModified(false) and SetText
  // do.
  edit.undo();
  EXPECT_EQ(edit.Text(), "abc");
  EXPECT_TRUE(edit.Modified());
  edit.SetModified(false);
  EXPECT_FALSE(edit.Modified());
  edit.SetText("x");
  EXPECT_FALSE(edit.Modified());
}

TEST_F(ByteLineEditTest, AtSignBecomesFullWidthWhereverItComesFrom) {
  edit.SetText(QEL_SJIS("表"));  // 0x95 0x5C: no "@" hides in a trail byte here
  edit.setCursorPosition(1);
  Type(&edit, QStringLiteral("a@"));
  EXPECT_EQ(edit.text(), QStringLiteral("表a＠"));
  EXPECT_EQ(edit.cursorPosition(), 3);

  edit.setCursorPosition(1);
  QApplication::clipboard()->setText(QStringLiteral("@x@"));
  edit.paste();
  EXPECT_EQ(edit.text(), QStringLiteral("表＠x＠a＠"));
  // Three characters pasted at 1 put the caret at 4, though the text before it takes 7 bytes in
  // Shift-JIS.
  EXPECT_EQ(edit.cursorPosition(), 4);

  // Only the first line of a pasted text: a line break would end the title's header line.
  edit.setCursorPosition(4);
  QApplication::clipboard()->setText(QStringLiteral("y\r\nz"));
  edit.paste();
  EXPECT_EQ(edit.text(), QStringLiteral("表＠x＠ya＠"));
  EXPECT_EQ(edit.cursorPosition(), 5);

  edit.setCursorPosition(5);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("@"));
  QApplication::sendEvent(&edit, &commit);
  EXPECT_EQ(edit.Text(), QEL_SJIS("表＠x＠y＠a＠"));
  EXPECT_TRUE(edit.Modified());
}

TEST_F(ByteLineEditTest, RefusesWhatShiftJisCannotHold) {
  edit.SetText(QEL_SJIS("題名"));
  edit.setCursorPosition(1);
  prompts.AnswerMessage(IdOk);
  Type(&edit, QStringLiteral("😀"));
  prompts.AnswerMessage(IdOk);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("한"));
  QApplication::sendEvent(&edit, &commit);
  QApplication::processEvents();
  EXPECT_EQ(prompts.messages.size(), 2u);

  // A paste is refused after the edit: the text goes back and the message follows.
  QApplication::clipboard()->setText(QStringLiteral("a😀b"));
  edit.paste();
  EXPECT_EQ(edit.Text(), QEL_SJIS("題名"));
  EXPECT_EQ(edit.cursorPosition(), 1);
  // The whole paste is taken back, "a" and "b" too, and the flag is again what it was before.
  EXPECT_FALSE(edit.Modified());
  prompts.AnswerMessage(IdOk);
  QApplication::processEvents();
  ASSERT_EQ(prompts.messages.size(), 3u);
  EXPECT_EQ(prompts.messages[2].text,
            QEL_SJIS("文字 U+1F600 は Shift-JIS で表せないため入力できません"));
  EXPECT_EQ(prompts.messages[2].icon, MsgIcon::Warning);
  EXPECT_EQ(prompts.sounds, std::vector<Sound>(3, Sound::Default));

  // After an edit, a refused paste leaves the flag set.
  Type(&edit, QStringLiteral("x"));
  edit.paste();
  EXPECT_TRUE(edit.Modified());
  prompts.AnswerMessage(IdOk);
  QApplication::processEvents();
}

TEST_F(ByteLineEditTest, EditingBesideAnInvalidByteKeepsIt) {
  edit.SetText("a\x80");
  edit.setCursorPosition(2);
  Type(&edit, QStringLiteral("b"));
  // Split in two because "b" is a hex digit and would be read as part of the escape.
  EXPECT_EQ(edit.Text(),
            "a\x80"
            "b");
  EXPECT_TRUE(prompts.messages.empty());
}

}  // namespace
}  // namespace qel
