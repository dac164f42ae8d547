#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <memory>
#include <string>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "model/history_list.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "support/notebook_window.h"

namespace qel {
namespace {

using test::MainWindowTest;

class Bookmarks : public MainWindowTest {
 protected:
  // A notebook whose pages have IDs 1, 2, 3 and the titles prefix + "1", ...
  std::string ThreePageNotebook(const std::string& name, const std::string& prefix) {
    return WriteNotebook(name,
                         {{1, prefix + "1", ""}, {2, prefix + "2", ""}, {3, prefix + "3", ""}});
  }
  // The file's first page, or three empty pages of a never saved notebook for "".
  TfrmMain& WindowOn(const std::string& file) {
    if (file.empty()) return ShowPages({"", "", ""});
    Open(file);
    return *form;
  }
};

TEST_F(Bookmarks, ItemsCarryTheTitleAsItStoodAndTheirPosition) {
  TfrmMain& w = WindowOn("");
  w.ShowPage(1, false);
  w.TitleEdit->setText("marked");
  w.TitleEdit->SetModified(true);
  w.mnuAddMark->trigger();
  w.mnuAddMark->trigger();
  w.TitleEdit->setText("renamed");
  ASSERT_EQ(w.MarkItems.size(), 2u);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(w.MarkItems[k]->text(), QStringLiteral("marked"));
    EXPECT_EQ(w.MarkItems[k]->data().toInt(), k);
    EXPECT_EQ(w.mnuMark->actions().at(2 + k), w.MarkItems[k]);
  }
  ASSERT_EQ(w.BookmarkList->Count(), 2);
  const History& entry = w.BookmarkList->Items(1);
  EXPECT_EQ(entry.CaretPos, 0);
  EXPECT_EQ(entry.PageID, 2);
  EXPECT_EQ(entry.FileName, "");  // never saved
}

TEST_F(Bookmarks, ChoosingOneJumpsAndRecordsThePlaceLeft) {
  TfrmMain& w = WindowOn("");
  w.ShowPage(2, false);
  w.mnuAddMark->trigger();
  w.ShowPage(0, false);
  w.MainMemo->SetSelection(0, 0);
  w.MarkItems[0]->trigger();
  EXPECT_EQ(w.CurrentIndex, 2);
  ASSERT_EQ(w.ReturnHistory->Count(), 1);
  EXPECT_EQ(w.ReturnHistory->Items(0).PageID, 1);
}

TEST_F(Bookmarks, LeadAcrossNotebooks) {
  const std::string a = ThreePageNotebook("a.qel", "A");
  const std::string b = ThreePageNotebook("b.qel", "B");
  TfrmMain& w = WindowOn(a);
  w.ShowPage(2, false);
  w.mnuAddMark->trigger();
  ASSERT_TRUE(w.OpenFile(b));
  w.ShowPage(0, false);
  w.MarkItems[0]->trigger();
  EXPECT_EQ(w.CurrentFileName, a);
  EXPECT_EQ(w.TitleEdit->Text(), "A3");
}

TEST_F(Bookmarks, UnsavedNotebookBookmarkNamesThePageIdInWhateverNotebookIsOpen) {
  const std::string b = ThreePageNotebook("b.qel", "B");
  TfrmMain& w = WindowOn("");
  w.ShowPage(1, false);
  w.mnuAddMark->trigger();
  ASSERT_TRUE(w.OpenFile(b));
  w.ShowPage(0, false);
  w.MarkItems[0]->trigger();
  EXPECT_EQ(w.CurrentFileName, b);
  EXPECT_EQ(w.TitleEdit->Text(), "B2");
}

}  // namespace
}  // namespace qel
