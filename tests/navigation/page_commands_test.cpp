#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "navigation/history_list.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "support/scripted_prompts.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

using test::ScriptedPrompts;

// A main window on a never saved notebook of pages "p0", "p1", …, showing page current.
std::unique_ptr<TfrmMain> WindowWithPages(int count, int current) {
  auto window = std::make_unique<TfrmMain>();
  CardList& pages = *window->CardList;
  pages.Items(0).Text = "p0";
  for (int i = 1; i < count; ++i) pages.Items(pages.InsertCard(i)).Text = "p" + std::to_string(i);
  window->ShowPage(current, false);
  window->NotebookModified = false;
  window->show();
  return window;
}

std::vector<int32_t> PageIDs(const TfrmMain& window) {
  std::vector<int32_t> ids;
  for (int i = 0; i < window.CardList->Count(); ++i) ids.push_back(window.CardList->Items(i).ID);
  return ids;
}

void ExpectDeleteQuestion(const ScriptedPrompts& prompts) {
  ASSERT_EQ(prompts.sounds, std::vector<Sound>{Sound::Question});
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, QEL_SJIS("このページを削除しますか?"));
  EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Question);
  EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(prompts.messages[0].defaultButton, IdYes);
}

TEST(PageCommands, AddInsertsAnEmptyPageAfterTheCurrentOne) {
  for (const int current : {0, 2}) {
    SCOPED_TRACE(current);
    ScriptedPrompts prompts;
    auto w = WindowWithPages(3, current);
    w->MainMemo->ReplaceSelection("edit ");
    w->mnuPageAdd->trigger();
    EXPECT_EQ(w->CurrentIndex, current + 1);
    ASSERT_EQ(w->CardList->Count(), 4);
    const CardData& added = w->CardList->Items(current + 1);
    EXPECT_EQ(added.ID, 4);
    EXPECT_EQ(added.Title, "");
    EXPECT_EQ(added.Text, "");
    EXPECT_EQ(w->MainMemo->Text(), "");
    EXPECT_EQ(w->StatusPanels[0]->text(), QStringLiteral("%1 : 4").arg(current + 2));
    EXPECT_EQ(w->CardList->Items(current).Text, "edit p" + std::to_string(current));
    EXPECT_TRUE(w->NotebookModified);
  }
}

TEST(PageCommands, ReturnAfterAddGoesBackToThePageLeft) {
  ScriptedPrompts prompts;
  auto w = WindowWithPages(2, 0);
  w->mnuPageAdd->trigger();
  w->BtnReturn->click();
  EXPECT_EQ(w->CurrentIndex, 0);
  EXPECT_EQ(w->MainMemo->Text(), "p0");
}

TEST(PageCommands, DeleteShowsTheSuccessorOrTheNewLastPage) {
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
    ScriptedPrompts prompts;
    prompts.AnswerMessage(IdYes);
    auto w = WindowWithPages(3, c.current);
    w->mnuPageDel->trigger();
    ExpectDeleteQuestion(prompts);
    EXPECT_EQ(w->CardList->Count(), 2);
    EXPECT_EQ(w->CurrentIndex, c.shown);
    EXPECT_EQ(w->MainMemo->Text(), c.text);
    EXPECT_TRUE(w->NotebookModified);
    EXPECT_EQ(w->ReturnHistory->Count(), 0);
  }
}

TEST(PageCommands, DeletingTheOnlyPageLeavesOneEmptyPage) {
  ScriptedPrompts prompts;
  prompts.AnswerMessage(IdYes);
  auto w = WindowWithPages(1, 0);
  w->TitleEdit->setText("title");
  w->mnuPageDel->trigger();
  ASSERT_EQ(w->CardList->Count(), 1);
  EXPECT_EQ(w->CurrentIndex, 0);
  EXPECT_EQ(w->CardList->Items(0).Text, "");
  EXPECT_EQ(w->TitleEdit->Text(), "");
  EXPECT_EQ(w->MainMemo->Text(), "");
  EXPECT_EQ(w->StatusPanels[0]->text(), QStringLiteral("1 : 1"));
}

TEST(PageCommands, NoKeepsThePageAndMarksOnlyAnEdit) {
  for (const bool edited : {false, true}) {
    SCOPED_TRACE(edited ? "edited" : "unedited");
    ScriptedPrompts prompts;
    prompts.AnswerMessage(IdNo);
    auto w = WindowWithPages(3, 1);
    if (edited) w->MainMemo->ReplaceSelection("new ");
    w->mnuPageDel->trigger();
    ExpectDeleteQuestion(prompts);
    EXPECT_EQ(PageIDs(*w), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(w->CurrentIndex, 1);
    EXPECT_EQ(w->MainMemo->Text(), edited ? "new p1" : "p1");
    EXPECT_EQ(w->CardList->Items(1).Text, edited ? "new p1" : "p1");
    EXPECT_EQ(w->NotebookModified, edited);
  }
}

TEST(PageCommands, AddedPageReusesTheIdOfTheDeletedOne) {
  ScriptedPrompts prompts;
  prompts.AnswerMessage(IdYes);
  auto w = WindowWithPages(3, 1);
  w->mnuPageDel->trigger();
  w->mnuPageAdd->trigger();
  EXPECT_EQ(PageIDs(*w), (std::vector<int32_t>{1, 3, 2}));
  EXPECT_EQ(w->CurrentIndex, 2);
}

}  // namespace
}  // namespace qel
