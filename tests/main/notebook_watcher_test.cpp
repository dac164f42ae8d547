#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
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

class NotebookWatcherTest : public NotebookWindowTest {
 protected:
  // Replaces the file by rename, as sync tools and atomic writers do.
  void RenameOver(const std::string& name, const std::vector<PageSpec>& pages) {
    const std::string temp = dir.File("sync.tmp");
    WriteFile(temp, NotebookBytes(pages));
    ASSERT_EQ(std::rename(temp.c_str(), name.c_str()), 0);
  }
  bool WaitForText(const std::string& text) {
    return QTest::qWaitFor([&] { return Control<ByteMemo>(*form, "MainMemo")->Text() == text; },
                           kNoticeWaitMs);
  }
};

TEST_F(NotebookWatcherTest, UnmodifiedNotebookIsReadAgainOnTheSamePage) {
  const std::string name = WriteNotebook("a.qel", kPages);
  Open(name);
  ASSERT_TRUE(form->ShowPage(1, false));
  // Another writer puts a page in front: the page with ID 2 is now third.
  WriteFile(
      name,
      NotebookBytes(
          {{4, "new", "\r\n"}, {1, "A", "one\r\n"}, {2, "B", "two!\r\n"}, {3, "C", "3\r\n"}}));
  ASSERT_TRUE(WaitForText("two!\r\n"));
  EXPECT_EQ(State(*form).CurrentIndex(), 2);
  EXPECT_EQ(ShownID(), 2);
  EXPECT_EQ(State(*form).CardList().Count(), 4);
  EXPECT_FALSE(State(*form).Notebook().Modified());
  EXPECT_EQ(Control<QStatusBar>(*form, "StatusBar")->currentMessage(),
            QStringLiteral("ほかで変更されたファイルを読み込み直しました"));

  // Replaced by rename, twice: the watch survives it. Then the shown page goes away: the
  // page at its position is shown.
  RenameOver(name, {{1, "A", "one\r\n"}, {2, "B", "renamed\r\n"}});
  ASSERT_TRUE(WaitForText("renamed\r\n"));
  RenameOver(name, {{1, "A", "one\r\n"}, {3, "C", "gone 2\r\n"}});
  ASSERT_TRUE(WaitForText("gone 2\r\n"));
  EXPECT_EQ(State(*form).CurrentIndex(), 1);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(NotebookWatcherTest, DeletedAndWrittenAgainIsNoticed) {
  const std::string name = WriteNotebook("a.qel", kPages);
  Open(name);
  std::remove(name.c_str());
  QTest::qWait(400);
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "one\r\n");
  WriteNotebook("a.qel", {{1, "A", "back\r\n"}});
  ASSERT_TRUE(WaitForText("back\r\n"));
}

TEST_F(NotebookWatcherTest, OwnSavesAndTouchesAreNoChange) {
  const std::string name = WriteNotebook("a.qel", kPages);
  Open(name);
  for (int i = 0; i < 3; ++i) {
    Type("x");
    form->mnuSaveClick();
    QTest::qWait(100);
  }
  Type("y");
  const timespec times[2] = {{1000, 0}, {1000, 0}};
  form->mnuSaveClick();
  ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
  Type("z");
  QTest::qWait(800);
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "xxxyzone\r\n");
  EXPECT_TRUE(Control<ByteMemo>(*form, "MainMemo")->Modified());
  EXPECT_TRUE(prompts.messages.empty());
}

// The other version's changes come into the edits at once; nothing is asked and nothing lost.
TEST_F(NotebookWatcherTest, UnsavedEditsAreMergedWithTheOtherVersion) {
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
  EXPECT_TRUE(State(*form).Notebook().Modified());
  ASSERT_EQ(State(*form).CardList().Count(), 3);
  EXPECT_EQ(State(*form).CardList().Items(1).Text, "two!\r\n");
  EXPECT_EQ(State(*form).CardList().Items(2).ID, 4);
  // The merge is made on the version now on disk: the save asks nothing.
  form->mnuSaveClick();
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(ReadFile(name),
            NotebookBytes({{1, "A", "mine one\r\n"}, {2, "B", "two!\r\n"}, {4, "D", "new\r\n"}}));
}

// Both changed the same line: ours stays, theirs follows as a page of its own, and a list says
// so.
TEST_F(NotebookWatcherTest, OverlappingEditsKeepBothVersionsAndAreListed) {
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
  ASSERT_EQ(State(*form).CardList().Count(), 4);
  EXPECT_EQ(State(*form).CardList().Items(0).Text, "mine one\r\n");
  EXPECT_EQ(State(*form).CardList().Items(1).Title, QEL_SJIS("A（ほかの変更）"));
  EXPECT_EQ(State(*form).CardList().Items(1).Text, "theirs\r\n");
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "mine one\r\n");
  EXPECT_TRUE(prompts.messages.empty());
}

// Two machines saved at once: the sync tool kept the other machine's version and put this one's
// save aside as a conflict copy, then the file was read again. The copy comes back in, merged
// against the version that save was made on, and may go once the merge is saved.
TEST_F(NotebookWatcherTest, OwnSaveThatASyncToolPutAsideComesBack) {
  const std::string name = WriteNotebook("a.qel", kPages);
  Open(name);
  Type("mine ");
  form->mnuSaveClick();
  const std::string copy = dir.File("a.sync-conflict-20261220-134501-ABCDEF7.qel");
  ASSERT_EQ(std::rename(name.c_str(), copy.c_str()), 0);
  RenameOver(name, {{1, "A", "one\r\n"}, {2, "B", "two!\r\n"}, {3, "C", "3\r\n"}});
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return State(*form).Notebook().Modified(); }, 3 * kNoticeWaitMs));
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "mine one\r\n");
  ASSERT_EQ(State(*form).CardList().Count(), 3);
  EXPECT_EQ(State(*form).CardList().Items(1).Text, "two!\r\n");
  EXPECT_TRUE(prompts.messages.empty());
  prompts.AnswerMessage(IdYes);
  form->mnuSaveClick();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(ReadFile(name),
            NotebookBytes({{1, "A", "mine one\r\n"}, {2, "B", "two!\r\n"}, {3, "C", "3\r\n"}}));
  EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(NotebookWatcherTest, FileThatIsNoNotebookIsLeftAlone) {
  const std::string name = WriteNotebook("a.qel", kPages);
  Open(name);
  WriteFile(name, "half-written");
  QTest::qWait(600);
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "one\r\n");
  EXPECT_TRUE(prompts.messages.empty());
  WriteFile(name, NotebookBytes({{1, "A", "complete\r\n"}}));
  ASSERT_TRUE(WaitForText("complete\r\n"));
}

// A file cut short from outside loses the end of its last page: taking it in would make the
// loss permanent at the next save.
TEST_F(NotebookWatcherTest, FileCutShortIsNotTakenIn) {
  const std::vector<PageSpec> pages = {{1, "A", "one\r\n"}, {2, "B", "the end of it\r\n"}};
  const std::string name = WriteNotebook("a.qel", pages);
  Open(name);
  prompts.AnswerMessage(IdOk);
  const std::string bytes = NotebookBytes(pages);
  ASSERT_EQ(::truncate(name.c_str(), static_cast<off_t>(bytes.size() - 9)), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return prompts.messages.size() == 1; }, kNoticeWaitMs));
  EXPECT_EQ(prompts.messages[0].text,
            QEL_SJIS("ほかで変更されたファイルが壊れているため、読み込み直しません") + "\r\n" +
                QEL_SJIS("ファイルが不正") + "\r\n" + name + "\r\n" + "2" + QEL_SJIS("ページ") +
                "\r\n" + QEL_SJIS("ページの途中でファイルが終わっています (9 バイト不足)") +
                "\r\n" + QEL_SJIS("表示中の内容をそのまま残します"));
  EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Warning);
  ASSERT_EQ(State(*form).CardList().Count(), 2);
  EXPECT_EQ(State(*form).CardList().Items(1).Text, "the end of it\r\n");
  // Told once for that version; the save asks before it puts the whole page back.
  QTest::qWait(500);
  EXPECT_EQ(prompts.messages.size(), 1u);
  prompts.AnswerMessage(IdYes);
  form->mnuSaveClick();
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(ReadFile(name), bytes);

  // Opened on purpose, the damaged file loads with a warning.
  QTest::qWait(400);
  ASSERT_EQ(::truncate(name.c_str(), static_cast<off_t>(bytes.size() - 9)), 0);
  prompts.AnswerMessage(IdOk);
  prompts.AnswerMessage(IdOk);
  ASSERT_TRUE(QTest::qWaitFor([&] { return prompts.messages.size() == 3; }, kNoticeWaitMs));
  Open(name);
  ASSERT_EQ(prompts.messages.size(), 4u);
  EXPECT_EQ(prompts.messages[3].text,
            QEL_SJIS("ファイルが不正") + "\r\n" + name + "\r\n" + "2" + QEL_SJIS("ページ") +
                "\r\n" + QEL_SJIS("ページの途中でファイルが終わっています (9 バイト不足)"));
  EXPECT_EQ(State(*form).CardList().Items(1).Text, "the en");
}

}  // namespace
}  // namespace qel::test
