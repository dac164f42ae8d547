#include "search/dialog_text_field.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "search/find_dialog.h"
#include "search/replace_dialog.h"
#include "support/plugin_like_input.h"
#include "support/scripted_prompts.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

using test::ExpectOneMessagePerRefusedCommit;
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

}  // namespace
}  // namespace qel
