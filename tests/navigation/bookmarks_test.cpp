#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <memory>
#include <string>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "navigation/history_list.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"

namespace qel {
namespace {

using test::ScriptedPrompts;
using test::TempDir;

// Writes a notebook whose pages have IDs 1, 2, 3 and the titles prefix + "1", …
std::string WriteNotebook(const TempDir& dir, const std::string& name, const std::string& prefix) {
  CardList pages;
  pages.InsertCard(0);
  for (int i = 0; i < 3; ++i) {
    if (i > 0) pages.InsertCard(i);
    pages.Items(i).Title = prefix + std::to_string(i + 1);
  }
  const std::string file = dir.File(name);
  EXPECT_EQ(pages.SaveToFile(file), 0);
  return file;
}

std::unique_ptr<TfrmMain> WindowOn(const std::string& file) {
  auto window = std::make_unique<TfrmMain>();
  if (!file.empty()) {
    EXPECT_TRUE(window->OpenFile(file));
    window->ShowPage(0, false);
  } else {
    for (int i = 1; i < 3; ++i) window->CardList->InsertCard(i);
  }
  window->show();
  return window;
}

TEST(Bookmarks, ItemsCarryTheTitleAsItStoodAndTheirPosition) {
  ScriptedPrompts prompts;
  auto w = WindowOn("");
  w->ShowPage(1, false);
  w->TitleEdit->setText("marked");
  w->TitleEdit->SetModified(true);
  w->mnuAddMark->trigger();
  w->mnuAddMark->trigger();
  w->TitleEdit->setText("renamed");
  ASSERT_EQ(w->MarkItems.size(), 2u);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(w->MarkItems[k]->text(), QStringLiteral("marked"));
    EXPECT_EQ(w->MarkItems[k]->data().toInt(), k);
    EXPECT_EQ(w->mnuMark->actions().at(2 + k), w->MarkItems[k]);
  }
  ASSERT_EQ(w->BookmarkList->Count(), 2);
  const History& entry = w->BookmarkList->Items(1);
  EXPECT_EQ(entry.CaretPos, 0);
  EXPECT_EQ(entry.PageID, 2);
  EXPECT_EQ(entry.FileName, "");  // never saved
}

TEST(Bookmarks, ChoosingOneJumpsAndRecordsThePlaceLeft) {
  ScriptedPrompts prompts;
  auto w = WindowOn("");
  w->ShowPage(2, false);
  w->mnuAddMark->trigger();
  w->ShowPage(0, false);
  w->MainMemo->SetSelection(0, 0);
  w->MarkItems[0]->trigger();
  EXPECT_EQ(w->CurrentIndex, 2);
  ASSERT_EQ(w->ReturnHistory->Count(), 1);
  EXPECT_EQ(w->ReturnHistory->Items(0).PageID, 1);
}

TEST(Bookmarks, LeadAcrossNotebooks) {
  ScriptedPrompts prompts;
  TempDir dir;
  const std::string a = WriteNotebook(dir, "a.qel", "A");
  const std::string b = WriteNotebook(dir, "b.qel", "B");
  auto w = WindowOn(a);
  w->ShowPage(2, false);
  w->mnuAddMark->trigger();
  ASSERT_TRUE(w->OpenFile(b));
  w->ShowPage(0, false);
  w->MarkItems[0]->trigger();
  EXPECT_EQ(w->CurrentFileName, a);
  EXPECT_EQ(w->TitleEdit->Text(), "A3");
}

TEST(Bookmarks, UnsavedNotebookBookmarkNamesThePageIdInWhateverNotebookIsOpen) {
  ScriptedPrompts prompts;
  TempDir dir;
  const std::string b = WriteNotebook(dir, "b.qel", "B");
  auto w = WindowOn("");
  w->ShowPage(1, false);
  w->mnuAddMark->trigger();
  ASSERT_TRUE(w->OpenFile(b));
  w->ShowPage(0, false);
  w->MarkItems[0]->trigger();
  EXPECT_EQ(w->CurrentFileName, b);
  EXPECT_EQ(w->TitleEdit->Text(), "B2");
}

}  // namespace
}  // namespace qel
