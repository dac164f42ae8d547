#include "main/window_page.h"

#include <QSignalSpy>
#include <QStatusBar>

#include "notebook/notebook_watcher.h"
#include "support/notebook_window.h"
#include "text/sjis_literal.h"

namespace qel::test {
namespace {

using WindowPageTest = NotebookWindowTest;

// What follows the notebook sees the page through the window's controls: a reload shows the
// page with the same ID in them, the caret where it was, and the notice in the status bar.
TEST_F(WindowPageTest, AReloadShowsThePageOfTheSameIdWithItsCaret) {
  const std::string name =
      WriteNotebook("a.qel", {{1, "A", "one\r\n"}, {2, "B", "two\r\n"}, {3, "C", "3\r\n"}});
  Open(name);
  ASSERT_TRUE(form->ShowPage(1, false));
  Control<ByteMemo>(*form, "MainMemo")->SetSelection(2, 0);
  QSignalSpy looked(form->findChild<NotebookWatcher*>(), &NotebookWatcher::Looked);
  WriteFile(
      name,
      NotebookBytes(
          {{4, "new", "\r\n"}, {1, "A", "one\r\n"}, {2, "B", "two!\r\n"}, {3, "C", "3\r\n"}}));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Control<ByteMemo>(*form, "MainMemo")->Text() == "two!\r\n"; }, 5000));
  EXPECT_EQ(State(*form).CurrentIndex(), 2);
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->SelStart(), 2);
  EXPECT_EQ(Control<QStatusBar>(*form, "StatusBar")->currentMessage(),
            QStringLiteral("ほかで変更されたファイルを読み込み直しました"));

  // An edit in the text area is unsaved: the other version is merged into it, not read over it.
  Control<ByteMemo>(*form, "MainMemo")->SetSelection(0, 0);
  Type("mine ");
  looked.clear();
  WriteFile(
      name,
      NotebookBytes(
          {{4, "new", "\r\n"}, {1, "A", "one\r\n"}, {2, "B", "two!\r\n"}, {3, "C", "three\r\n"}}));
  ASSERT_TRUE(looked.wait(5000));
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "mine two!\r\n");
  EXPECT_EQ(form->Pages().Items(3).Text, "three\r\n");
  EXPECT_TRUE(prompts.messages.empty());
}

}  // namespace
}  // namespace qel::test
