/*
 * Checks the wrapper that runs a handler and turns an exception leaving it into an error box. The
 * return value tells whether the handler finished, and scripted prompts record the boxes for
 * comparison.
 */
#include "platform/error_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "support/scripted_prompts.h"
#include "text/errors.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

using test::ScriptedPrompts;

struct GuardCase {
  const char* kind;
  std::function<void()> raise;
  std::string shown;
};

TEST(GuardedTest, TurnsEveryErrorIntoTheErrorBoxWithAFullStop) {
  const GuardCase cases[] = {
      {"ConvertError", [] { throw ConvertError(QEL_SJIS("変換できません")); },
       QEL_SJIS("変換できません") + "."},
      {"InOutError", [] { throw InOutError(QEL_SJIS("qel.ini に書き込めません")); },
       QEL_SJIS("qel.ini に書き込めません") + "."},
      {"bad_alloc", [] { throw std::bad_alloc(); }, QEL_SJIS("メモリが足りません") + "."},
      {"other", [] { throw std::out_of_range("index 7"); }, "index 7."},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.kind);
    // A new recorder for each case, so that boxes from earlier cases do not count.
    ScriptedPrompts prompts;
    prompts.AnswerMessage(IdOk);
    EXPECT_FALSE(Guarded(c.raise));
    // An assertion, not an expectation: without a recorded box, messages[0] below would not exist.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, c.shown);
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::Ok);
  }
}

TEST(GuardedTest, AHandlerThatSucceedsShowsNothing) {
  // No answer is scripted, as no box may open.
  ScriptedPrompts prompts;
  bool ran = false;
  EXPECT_TRUE(Guarded([&] { ran = true; }));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(prompts.messages.empty());
}

}  // namespace
}  // namespace qel
