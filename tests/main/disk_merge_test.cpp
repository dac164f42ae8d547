#include <QAction>
#include <QApplication>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>

#include "navigation/frm_link_list.h"
#include "support/notebook_window.h"
#include "text/sjis_literal.h"

namespace qel::test {
namespace {

// Changes on disk are noticed within a second; the waits leave room for a loaded machine.
constexpr int kNoticeWaitMs = 3000;

const std::vector<PageSpec> kPages = {{1, "A", "one\r\n"}, {2, "B", "two\r\n"}, {3, "C", "3\r\n"}};

using DiskMergeTest = NotebookWindowTest;

// The other version's changes come into the edits at once; nothing is asked and nothing lost.
TEST_F(DiskMergeTest, UnsavedEditsAreMergedWithTheOtherVersion) {
  const std::string name = WriteNotebook("a.qel", kPages);
  Open(name);
  Type("mine ");
  WriteFile(name, NotebookBytes({{1, "A", "one\r\n"}, {2, "B", "two!\r\n"}, {4, "D", "new\r\n"}}));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return Control<QStatusBar>(*form, "StatusBar")->currentMessage() ==
               QStringLiteral("ほかで変更されたファイルから 3 ページを取り込みました");
      },
      kNoticeWaitMs));
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "mine one\r\n");
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->SelStart(), 5);
  EXPECT_EQ(ShownID(), 1);
  EXPECT_TRUE(form->NotebookShown().Modified());
  ASSERT_EQ(form->Pages().Count(), 3);
  EXPECT_EQ(form->Pages().Items(1).Text, "two!\r\n");
  EXPECT_EQ(form->Pages().Items(2).ID, 4);
  // The merge is made on the version now on disk: the save asks nothing.
  form->mnuSaveClick();
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(ReadFile(name),
            NotebookBytes({{1, "A", "mine one\r\n"}, {2, "B", "two!\r\n"}, {4, "D", "new\r\n"}}));
}

// Taking in the other version is a step of its own: undone, the pages are ours as they were, and
// a save then writes them over the other version without asking.
TEST_F(DiskMergeTest, AMergeIsUndone) {
  const std::string name = WriteNotebook("a.qel", kPages);
  Open(name);
  Type("mine ");
  WriteFile(name, NotebookBytes({{2, "B", "two!\r\n"}, {1, "A", "one\r\n"}, {4, "D", "new\r\n"}}));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return Control<QStatusBar>(*form, "StatusBar")
            ->currentMessage()
            .startsWith(QStringLiteral("ほかで変更されたファイルから"));
      },
      kNoticeWaitMs));
  ASSERT_EQ(form->Pages().Items(2).ID, 4);
  Control<QAction>(*form, "mnuUndo")->trigger();
  ASSERT_EQ(form->Pages().Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(form->Pages().Items(i).ID, kPages[i].id);
    EXPECT_EQ(form->Pages().Items(i).Text, i == 0 ? "mine one\r\n" : kPages[i].text);
  }
  // The typing before it comes next.
  Control<QAction>(*form, "mnuUndo")->trigger();
  EXPECT_EQ(form->Pages().Items(0).Text, "one\r\n");
  Control<QAction>(*form, "mnuRedo")->trigger();
  form->mnuSaveClick();
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(ReadFile(name),
            NotebookBytes({{1, "A", "mine one\r\n"}, {2, "B", "two\r\n"}, {3, "C", "3\r\n"}}));
}

// Both changed the same line: ours stays, theirs follows as a page of its own, and a list says
// so.
TEST_F(DiskMergeTest, OverlappingEditsKeepBothVersionsAndAreListed) {
  const std::string name = WriteNotebook("a.qel", kPages);
  Open(name);
  Type("mine ");
  int rows = -1;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* list = qobject_cast<TfrmLinkList*>(QApplication::activeModalWidget())) {
      rows = list->LinkRows->topLevelItemCount();
      list->reject();
    }
  });
  closer.start(20);
  WriteFile(name, NotebookBytes({{1, "A", "theirs\r\n"}, {2, "B", "two\r\n"}, {3, "C", "3\r\n"}}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rows >= 0; }, kNoticeWaitMs));
  EXPECT_EQ(rows, 1);
  ASSERT_EQ(form->Pages().Count(), 4);
  EXPECT_EQ(form->Pages().Items(0).Text, "mine one\r\n");
  EXPECT_EQ(form->Pages().Items(1).Title, QEL_SJIS("A（ほかの変更）"));
  EXPECT_EQ(form->Pages().Items(1).Text, "theirs\r\n");
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "mine one\r\n");
  EXPECT_TRUE(prompts.messages.empty());
}

// Two machines saved at once: the sync tool kept the other machine's version and put this one's
// save aside as a conflict copy, then the file was read again. The copy comes back in, merged
// against the version that save was made on, and may go once the merge is saved.
TEST_F(DiskMergeTest, OwnSaveThatASyncToolPutAsideComesBack) {
  const std::string name = WriteNotebook("a.qel", kPages);
  Open(name);
  Type("mine ");
  form->mnuSaveClick();
  const std::string copy = dir.File("a.sync-conflict-20261220-134501-ABCDEF7.qel");
  ASSERT_EQ(std::rename(name.c_str(), copy.c_str()), 0);
  {
    const std::string temp = dir.File("sync.tmp");
    WriteFile(temp, NotebookBytes({{1, "A", "one\r\n"}, {2, "B", "two!\r\n"}, {3, "C", "3\r\n"}}));
    ASSERT_EQ(std::rename(temp.c_str(), name.c_str()), 0);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->NotebookShown().Modified(); }, 3 * kNoticeWaitMs));
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "mine one\r\n");
  ASSERT_EQ(form->Pages().Count(), 3);
  EXPECT_EQ(form->Pages().Items(1).Text, "two!\r\n");
  EXPECT_TRUE(prompts.messages.empty());
  prompts.AnswerMessage(IdYes);
  form->mnuSaveClick();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(ReadFile(name),
            NotebookBytes({{1, "A", "mine one\r\n"}, {2, "B", "two!\r\n"}, {3, "C", "3\r\n"}}));
  EXPECT_FALSE(std::filesystem::exists(copy));
}

// Both machines saved at once and the sync tool kept this save: the other machine's save comes
// as a conflict copy, made on the same version as this one, and merges in without a conflict.
// The other machine deleted the copy before this one saved: nothing is offered.
TEST_F(DiskMergeTest, AnotherMachinesSaveThatLostAgainstThisOneComesIn) {
  const std::string name = WriteNotebook("a.qel", kPages);
  Open(name);
  Type("mine ");
  form->mnuSaveClick();
  int rows = -1;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* list = qobject_cast<TfrmLinkList*>(QApplication::activeModalWidget())) {
      rows = list->LinkRows->topLevelItemCount();
      list->reject();
    }
  });
  closer.start(20);
  const std::string copy = dir.File("a.sync-conflict-20261220-134501-BCDEFG7.qel");
  WriteFile(copy, NotebookBytes({{1, "A", "one\r\n"}, {2, "B", "two!\r\n"}, {3, "C", "3\r\n"}}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->NotebookShown().Modified(); }, kNoticeWaitMs));
  EXPECT_EQ(rows, -1) << "the merge was listed as a conflict";
  // The copy lies beside the notebook: its name is enough, and leaves room for the count.
  EXPECT_EQ(
      Control<QStatusBar>(*form, "StatusBar")->currentMessage(),
      QStringLiteral("同期で残されたファイル a.sync-conflict-20261220-134501-BCDEFG7.qel から 1 "
                     "ページを取り込みました"));
  EXPECT_EQ(form->Pages().Count(), 3);
  EXPECT_EQ(form->Pages().Items(0).Text, "mine one\r\n");
  EXPECT_EQ(form->Pages().Items(1).Text, "two!\r\n");
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "mine one\r\n");
  ASSERT_EQ(std::remove(copy.c_str()), 0);
  form->mnuSaveClick();
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(ReadFile(name),
            NotebookBytes({{1, "A", "mine one\r\n"}, {2, "B", "two!\r\n"}, {3, "C", "3\r\n"}}));
}

// Two windows, each with a notebook of its own, on one file: each edits a page; the first
// saves, the second takes that save into its unsaved edits without a word and saves both.
TEST_F(DiskMergeTest, TwoWindowsOnOneFileEachKeepTheOthersEdit) {
  const std::string name = WriteNotebook("a.qel", kPages);
  Open(name);
  TfrmMain& first = *form;
  TfrmMain second;
  second.show();
  WaitUntilPlaced(second);
  ASSERT_TRUE(second.OpenFile(name));
  ASSERT_TRUE(second.ShowPage(1, false));
  ASSERT_NE(&first.NotebookShown(), &second.NotebookShown());
  auto* secondMemo = Control<ByteMemo>(second, "MainMemo");
  secondMemo->SetSelection(3, 0);
  secondMemo->ReplaceSelection(" theirs");
  Type("mine ");
  first.mnuSaveClick();
  const QString notice = QStringLiteral("ほかで変更されたファイルから 1 ページを取り込みました");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Control<QStatusBar>(second, "StatusBar")->currentMessage() == notice; },
      kNoticeWaitMs))
      << Control<QStatusBar>(second, "StatusBar")->currentMessage().toStdString();
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(second.Pages().Items(State(second).CurrentIndex()).ID, 2);
  EXPECT_EQ(secondMemo->Text(), "two theirs\r\n");
  EXPECT_EQ(secondMemo->SelStart(), 10);
  EXPECT_EQ(second.Pages().Items(0).Text, "mine one\r\n");
  EXPECT_TRUE(second.NotebookShown().Modified());
  second.mnuSaveClick();
  EXPECT_TRUE(prompts.messages.empty());
  const std::string both =
      NotebookBytes({{1, "A", "mine one\r\n"}, {2, "B", "two theirs\r\n"}, {3, "C", "3\r\n"}});
  EXPECT_EQ(ReadFile(name), both);
  // The first window has nothing unsaved: it reads the file again, on its page.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return first.Pages().Count() == 3 && first.Pages().Items(1).Text == "two theirs\r\n"; },
      kNoticeWaitMs));
  EXPECT_EQ(ShownID(), 1);
  EXPECT_EQ(Control<ByteMemo>(first, "MainMemo")->Text(), "mine one\r\n");
  EXPECT_FALSE(first.NotebookShown().Modified());
  EXPECT_TRUE(prompts.messages.empty());
}

}  // namespace
}  // namespace qel::test
