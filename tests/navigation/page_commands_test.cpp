/*
 * Drives the add and delete page commands through a real main window and checks the page list, the
 * editors and the status panel afterwards. A test builds a window on a few pages, triggers the
 * menu action and reads the result at once. Delete asks a question first, so its answer has to be
 * queued in the scripted prompts before the action is triggered.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "model/history_list.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "support/notebook_window.h"
#include "support/scripted_prompts.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

using test::Control;
using test::MainWindowTest;
using test::ScriptedPrompts;
using test::State;

// A fresh window on a notebook of pages "p0", "p1", ..., showing page current: a case of a
// table gets a window of its own.
class PageCommands : public MainWindowTest {
 protected:
  // Replaces the window of the fixture, so a reference from an earlier call must not be used
  // afterwards. The pages get the IDs 1 to count, which the tests below rely on.
  TfrmMain& WindowWithPages(int count, int current) {
    NewWindow();
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
      // Appended rather than "p" + std::to_string(i): GCC 12 at -O3 inlines that insert and
      // raises a false -Wrestrict on it.
      std::string text = "p";
      text += std::to_string(i);
      texts.push_back(std::move(text));
    }
    return ShowPages(texts, current);
  }
  std::vector<int32_t> PageIDs() const {
    std::vector<int32_t> ids;
    for (int i = 0; i < State(*form).CardList().Count(); ++i)
      ids.push_back(State(*form).CardList().Items(i).ID);
    return ids;
  }
};

// The prompts must hold this one question and nothing else, hence a new ScriptedPrompts for each
// case of a table. A failed ASSERT leaves only this helper, and the calling test goes on; the size
// check protects the access to messages[0].
void ExpectDeleteQuestion(const ScriptedPrompts& prompts) {
  ASSERT_EQ(prompts.sounds, std::vector<Sound>{Sound::Question});
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, QEL_SJIS("このページを削除しますか?"));
  EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Question);
  EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(prompts.messages[0].defaultButton, IdYes);
}

TEST_F(PageCommands, AddInsertsAnEmptyPageAfterTheCurrentOne) {
  for (const int current : {0, 2}) {
    SCOPED_TRACE(current);
    ScriptedPrompts casePrompts;
    TfrmMain& w = WindowWithPages(3, current);
    // The text goes in before "p0", and the edit is still only in the memo. Adding a page has to
    // store it in the page being left, which the check for "edit p0" below proves.
    Control<ByteMemo>(w, "MainMemo")->ReplaceSelection("edit ");
    Control<QAction>(w, "mnuPageAdd")->trigger();
    EXPECT_EQ(State(w).CurrentIndex(), current + 1);
    ASSERT_EQ(State(w).CardList().Count(), 4);
    const CardData& added = State(w).CardList().Items(current + 1);
    EXPECT_EQ(added.ID, 4);
    EXPECT_EQ(added.Title, "");
    EXPECT_EQ(added.Text, "");
    EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), "");
    // The panel counts from 1: with current 0 the new page has index 1 and shows as "2 : 4".
    EXPECT_EQ(Control<QLabel>(w, "StatusPanels[0]")->text(),
              QStringLiteral("%1 : 4").arg(current + 2));
    EXPECT_EQ(State(w).CardList().Items(current).Text, "edit p" + std::to_string(current));
    EXPECT_TRUE(State(w).Notebook().Modified());
  }
}

TEST_F(PageCommands, ReturnAfterAddGoesBackToThePageLeft) {
  TfrmMain& w = WindowWithPages(2, 0);
  Control<QAction>(w, "mnuPageAdd")->trigger();
  Control<QPushButton>(w, "BtnReturn")->click();
  EXPECT_EQ(State(w).CurrentIndex(), 0);
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), "p0");
}

TEST_F(PageCommands, DeleteShowsTheSuccessorOrTheNewLastPage) {
  // After a delete the index stays and the next page moves into it: without p1, index 1 holds p2.
  // Only the last page has no successor, so index 2 falls back to 1.
  const struct {
    const char* name;
    int current;
    int shown;
    const char* text;
  } cases[] = {
      {"middle page", 1, 1, "p2"},
      {"last page", 2, 1, "p1"},
      {"first page", 0, 0, "p1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompts casePrompts;
    casePrompts.AnswerMessage(IdYes);
    TfrmMain& w = WindowWithPages(3, c.current);
    Control<QAction>(w, "mnuPageDel")->trigger();
    ExpectDeleteQuestion(casePrompts);
    EXPECT_EQ(State(w).CardList().Count(), 2);
    EXPECT_EQ(State(w).CurrentIndex(), c.shown);
    EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), c.text);
    EXPECT_TRUE(State(w).Notebook().Modified());
    // The move to the neighbour leaves no entry to return to, unlike the move to an added page.
    EXPECT_EQ(State(w).ReturnHistory().Count(), 0);
  }
}

TEST_F(PageCommands, DeletingTheOnlyPageLeavesOneEmptyPage) {
  prompts.AnswerMessage(IdYes);
  TfrmMain& w = WindowWithPages(1, 0);
  // Gives the title field something to lose; if it were empty from the start, the check below
  // could not show that it was cleared.
  Control<ByteLineEdit>(w, "TitleEdit")->setText("title");
  Control<QAction>(w, "mnuPageDel")->trigger();
  ASSERT_EQ(State(w).CardList().Count(), 1);
  EXPECT_EQ(State(w).CurrentIndex(), 0);
  EXPECT_EQ(State(w).CardList().Items(0).Text, "");
  EXPECT_EQ(Control<ByteLineEdit>(w, "TitleEdit")->Text(), "");
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), "");
  EXPECT_EQ(Control<QLabel>(w, "StatusPanels[0]")->text(), QStringLiteral("1 : 1"));
}

// Even when the answer is No, text typed before the command ends up in the page and marks the
// notebook as modified. Asking alone marks nothing.
TEST_F(PageCommands, NoKeepsThePageAndMarksOnlyAnEdit) {
  for (const bool edited : {false, true}) {
    SCOPED_TRACE(edited ? "edited" : "unedited");
    ScriptedPrompts casePrompts;
    casePrompts.AnswerMessage(IdNo);
    TfrmMain& w = WindowWithPages(3, 1);
    if (edited) Control<ByteMemo>(w, "MainMemo")->ReplaceSelection("new ");
    Control<QAction>(w, "mnuPageDel")->trigger();
    ExpectDeleteQuestion(casePrompts);
    EXPECT_EQ(PageIDs(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(State(w).CurrentIndex(), 1);
    EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), edited ? "new p1" : "p1");
    EXPECT_EQ(State(w).CardList().Items(1).Text, edited ? "new p1" : "p1");
    EXPECT_EQ(State(w).Notebook().Modified(), edited);
  }
}

TEST_F(PageCommands, AddedPageReusesTheIdOfTheDeletedOne) {
  prompts.AnswerMessage(IdYes);
  TfrmMain& w = WindowWithPages(3, 1);
  Control<QAction>(w, "mnuPageDel")->trigger();
  Control<QAction>(w, "mnuPageAdd")->trigger();
  // The delete leaves the IDs 1 and 3 with index 1 shown. The new page goes in after it, at index
  // 2, and takes the free ID 2 rather than 4, so IDs need not rise along the list.
  EXPECT_EQ(PageIDs(), (std::vector<int32_t>{1, 3, 2}));
  EXPECT_EQ(State(w).CurrentIndex(), 2);
}

}  // namespace
}  // namespace qel
