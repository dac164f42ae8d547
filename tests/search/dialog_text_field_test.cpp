#include "search/dialog_text_field.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "platform/byte_memo.h"
#include "search/find_dialog.h"
#include "search/replace_dialog.h"
#include "support/plugin_like_input.h"
#include "support/scripted_prompts.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

using test::ExpectOneMessagePerRefusedCommit;
using test::MoveFocusWhileComposing;
using test::ScriptedPrompts;

// The validator used to drop a committed character that CP932 cannot hold without a word.
TEST(DialogTextField, RefusedCommitGivesTheTextAreasMessageOnce) {
  TFindDialog find;
  TReplaceDialog replace;
  for (QLineEdit* field : {find.FindEdit, replace.FindEdit, replace.ReplaceEdit}) {
    SCOPED_TRACE(field->window()->windowTitle().toStdString());
    ScriptedPrompts prompts;
    field->window()->show();
    // On X11 the window manager sizes the window after it is shown, which moves the caret.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(field->window()));
    field->setFocus();
    SetDialogFieldText(field, "ab");
    field->setCursorPosition(1);
    ExpectOneMessagePerRefusedCommit(field, prompts, [field] { return field->text(); });
    EXPECT_EQ(DialogFieldText(field), "a" + QEL_SJIS("漢") + "b");
    field->window()->hide();
  }
}

// The validator used to drop it without a word, while the text area and the title field tell.
TEST(DialogTextField, RefusedPasteGivesTheTextAreasMessageOnce) {
  TFindDialog find;
  TReplaceDialog replace;
  for (QLineEdit* field : {find.FindEdit, replace.FindEdit, replace.ReplaceEdit}) {
    SCOPED_TRACE(field->window()->windowTitle().toStdString());
    ScriptedPrompts prompts;
    SetDialogFieldText(field, "ab");
    field->setCursorPosition(1);
    QApplication::clipboard()->setText(QStringLiteral("x🍣"));
    prompts.AnswerMessage(IdOk);
    field->paste();
    EXPECT_TRUE(prompts.messages.empty());
    QApplication::processEvents();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              QEL_SJIS("文字 U+1F363 は Shift-JIS で表せないため入力できません"));
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    // Too long for the field stays a quiet refusal, as in the platform's dialogs.
    field->clear();
    QApplication::clipboard()->setText(QString(kDialogTextLimit + 1, u'a'));
    field->paste();
    QApplication::processEvents();
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(field->text(), QString());
  }
}

TEST(DialogTextField, ACompositionLeftForTheTextAreaStaysInTheField) {
  ScriptedPrompts prompts;
  TFindDialog find;
  ByteMemo memo;
  memo.show();
  find.show();
  find.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&find));
  find.FindEdit->setFocus();
  MoveFocusWhileComposing(find.FindEdit, &memo, QStringLiteral("さくら"));
  ASSERT_TRUE(memo.hasFocus());
  EXPECT_EQ(find.FindEdit->text(), QStringLiteral("さくら"));
  EXPECT_EQ(memo.Text(), "");
}

}  // namespace
}  // namespace qel
