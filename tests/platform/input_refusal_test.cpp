#include "platform/input_refusal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>

#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "support/plugin_like_input.h"
#include "support/scripted_prompts.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

using test::ExpectOneMessagePerRefusedCommit;
using test::ScriptedPrompts;

// A box opened inside the input-method event took the focus, the input method committed the
// same text again, and boxes kept opening without end.
TEST(InputRefusal, RefusedCommitInTheTextAreaGivesOneMessage) {
  ScriptedPrompts prompts;
  ByteMemo memo;
  memo.show();
  memo.setFocus();
  memo.SetText("ab");
  memo.SetSelection(1, 0);
  ExpectOneMessagePerRefusedCommit(&memo, prompts, [&] { return memo.toPlainText(); });
  EXPECT_EQ(memo.Text(), "a" + QEL_SJIS("漢") + "b");
}

TEST(InputRefusal, RefusedCommitInTheTitleFieldGivesOneMessage) {
  ScriptedPrompts prompts;
  ByteLineEdit edit;
  edit.show();
  edit.setFocus();
  edit.SetText("ab");
  edit.setCursorPosition(1);
  ExpectOneMessagePerRefusedCommit(&edit, prompts, [&] { return edit.text(); });
  EXPECT_EQ(edit.Text(), "a" + QEL_SJIS("漢") + "b");
}

}  // namespace
}  // namespace qel
