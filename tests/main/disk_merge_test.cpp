#include <QApplication>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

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

}  // namespace
}  // namespace qel::test
