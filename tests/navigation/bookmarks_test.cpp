/*
 * Tests the bookmark commands of the main window through its menu actions and controls. Adding a
 * bookmark appends an entry to the bookmark list and an item to the menu, and choosing the item
 * opens the entry's notebook and page. The tests compare both sides, since an item carries its
 * position in the list as data and has to match it after entries are dropped.
 */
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

using test::Control;
using test::MainWindowTest;
using test::State;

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
  Control<ByteLineEdit>(w, "TitleEdit")->setText("marked");
  // Marked as modified so that the new title counts as the user's edit, as if typed.
  Control<ByteLineEdit>(w, "TitleEdit")->SetModified(true);
  Control<QAction>(w, "mnuAddMark")->trigger();
  // The same place marked twice gives two bookmarks; they are not merged.
  Control<QAction>(w, "mnuAddMark")->trigger();
  Control<ByteLineEdit>(w, "TitleEdit")->setText("renamed");
  ASSERT_EQ(State(w).MarkItems().size(), 2u);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(State(w).MarkItems()[k]->text(), QStringLiteral("marked"));
    EXPECT_EQ(State(w).MarkItems()[k]->data().toInt(), k);
    // Two fixed entries come first in the menu, so bookmark k is action 2 + k.
    EXPECT_EQ(Control<QMenu>(w, "mnuMark")->actions().at(2 + k), State(w).MarkItems()[k]);
  }
  ASSERT_EQ(State(w).BookmarkList().Count(), 2);
  const History& entry = State(w).BookmarkList().Items(1);
  EXPECT_EQ(entry.CaretPos, 0);
  EXPECT_EQ(entry.PageID, 2);
  EXPECT_EQ(entry.FileName, "");  // never saved
}

TEST_F(Bookmarks, ChoosingOneJumpsAndRecordsThePlaceLeft) {
  TfrmMain& w = WindowOn("");
  w.ShowPage(2, false);
  Control<QAction>(w, "mnuAddMark")->trigger();
  // Moves by ShowPage with false leave no trace in the return history, so its one entry below
  // comes from choosing the bookmark: page 1, the place left.
  w.ShowPage(0, false);
  Control<ByteMemo>(w, "MainMemo")->SetSelection(0, 0);
  State(w).MarkItems()[0]->trigger();
  EXPECT_EQ(State(w).CurrentIndex(), 2);
  ASSERT_EQ(State(w).ReturnHistory().Count(), 1);
  EXPECT_EQ(State(w).ReturnHistory().Items(0).PageID, 1);
}

TEST_F(Bookmarks, LeadAcrossNotebooks) {
  const std::string a = ThreePageNotebook("a.qel", "A");
  const std::string b = ThreePageNotebook("b.qel", "B");
  TfrmMain& w = WindowOn(a);
  w.ShowPage(2, false);
  Control<QAction>(w, "mnuAddMark")->trigger();
  ASSERT_TRUE(w.OpenFile(b));
  w.ShowPage(0, false);
  State(w).MarkItems()[0]->trigger();
  EXPECT_EQ(State(w).Notebook().FileName(), a);
  EXPECT_EQ(Control<ByteLineEdit>(w, "TitleEdit")->Text(), "A3");
}

// Left with an empty file name, a bookmark of a notebook never saved would lead into whatever
// notebook is open later.
TEST_F(Bookmarks, UntitledBookmarksTakeTheSavedNameOrGoWithTheNotebook) {
  const std::string a = ThreePageNotebook("a.qel", "A");
  const std::string b = ThreePageNotebook("b.qel", "B");
  TfrmMain& w = WindowOn(a);
  Control<QAction>(w, "mnuAddMark")->trigger();
  w.mnuNewClick();
  // This bookmark has no file name. It goes when b replaces the notebook, so one entry and 2 + 1
  // menu actions are left.
  Control<QAction>(w, "mnuAddMark")->trigger();
  ASSERT_TRUE(w.OpenFile(b));
  ASSERT_EQ(State(w).BookmarkList().Count(), 1);
  EXPECT_EQ(State(w).BookmarkList().Items(0).FileName, a);
  ASSERT_EQ(State(w).MarkItems().size(), 1u);
  EXPECT_EQ(Control<QMenu>(w, "mnuMark")->actions().size(), 3);
  State(w).MarkItems()[0]->trigger();
  EXPECT_EQ(State(w).Notebook().FileName(), a);
  EXPECT_EQ(Control<ByteLineEdit>(w, "TitleEdit")->Text(), "A1");

  w.mnuNewClick();
  Control<ByteLineEdit>(w, "TitleEdit")->setText("new");
  Control<ByteLineEdit>(w, "TitleEdit")->SetModified(true);
  Control<QAction>(w, "mnuAddMark")->trigger();
  const std::string c = dir.File("c.qel");
  // Queued before the save, which asks for a name because the notebook has none yet.
  prompts.AnswerSave(c);
  w.mnuSaveClick();
  ASSERT_EQ(State(w).BookmarkList().Count(), 2);
  EXPECT_EQ(State(w).BookmarkList().Items(1).FileName, c);
  ASSERT_TRUE(w.OpenFile(b));
  ASSERT_EQ(State(w).MarkItems().size(), 2u);
  // The item's data leads to entry 1, the one that took the name c.
  EXPECT_EQ(State(w).MarkItems()[1]->data().toInt(), 1);
  State(w).MarkItems()[1]->trigger();
  EXPECT_EQ(State(w).Notebook().FileName(), c);
  EXPECT_EQ(Control<ByteLineEdit>(w, "TitleEdit")->Text(), "new");
}

}  // namespace
}  // namespace qel
