#include "notebook/notebook_watcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <string>
#include <vector>

#include "notebook/fake_page.h"
#include "notebook/notebook.h"
#include "notebook/notebook_signals.h"
#include "support/notebook_bytes.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"
#include "text/sjis_literal.h"

namespace qel::test {
namespace {

// The file system tells of a change at once; the waits leave room for a loaded machine.
constexpr int kEventWaitMs = 5000;

const std::vector<PageSpec> kPages = {{1, "A", "one\r\n"}, {2, "B", "two\r\n"}, {3, "C", "3\r\n"}};

// A notebook, the page being edited and the watcher on them, with no window; the quiet spell is
// short, so that the tests wait for the watcher's events only.
class NotebookWatcherTest : public testing::Test {
 protected:
  NotebookWatcherTest()
      : watcher(
            events, page, nullptr, [this] { return ++merges, mergeSucceeds; },
            [this](const std::string& copy) { copies.push_back(copy); }, {10, 5000}) {}

  // Opens the notebook file, as the window does, and shows its first page.
  void Open(const std::string& name) {
    ASSERT_EQ(notebook.Open(name), 0);
    page.Show(0);
    ASSERT_TRUE(looked.wait(kEventWaitMs));  // the look at the file when the watch begins
    looked.clear();
  }
  std::string Write(const std::vector<PageSpec>& pages) {
    return dir.Write("a.qel", NotebookBytes(pages));
  }
  // Replaces the file by rename, as sync tools and atomic writers do.
  void RenameOver(const std::string& name, const std::vector<PageSpec>& pages) {
    const std::string temp = dir.Write("sync.tmp", NotebookBytes(pages));
    ASSERT_EQ(std::rename(temp.c_str(), name.c_str()), 0);
  }
  // Waits for the next look at the file.
  bool Looked() {
    const bool seen = looked.wait(kEventWaitMs);
    looked.clear();
    return seen;
  }

  ScriptedPrompts prompts;
  TempDir dir;
  Notebook notebook;
  NotebookSignals events{notebook};
  FakePage page{notebook};
  int merges = 0;
  bool mergeSucceeds = false;
  std::vector<std::string> copies;  // conflict copies handed to the merge
  NotebookWatcher watcher;
  QSignalSpy looked{&watcher, &NotebookWatcher::Looked};
  QSignalSpy notices{&watcher, &NotebookWatcher::Notice};
};

TEST_F(NotebookWatcherTest, UnmodifiedNotebookIsReadAgainOnTheSamePage) {
  const std::string name = Write(kPages);
  Open(name);
  page.Show(1);
  page.PlaceCaret(2);
  // Another writer puts a page in front: the page with ID 2 is now third.
  Write({{4, "new", "\r\n"}, {1, "A", "one\r\n"}, {2, "B", "two!\r\n"}, {3, "C", "3\r\n"}});
  ASSERT_TRUE(Looked());
  EXPECT_EQ(page.Index(), 2);
  EXPECT_EQ(page.Text(), "two!\r\n");
  EXPECT_EQ(page.Caret(), 2);
  EXPECT_EQ(notebook.Count(), 4);
  EXPECT_FALSE(notebook.Modified());
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0][0].toString(),
            QStringLiteral("ほかで変更されたファイルを読み込み直しました"));

  // Replaced by rename, twice: the watch survives it. Then the page shown goes away: the page
  // at its position is shown.
  RenameOver(name, {{1, "A", "one\r\n"}, {2, "B", "renamed\r\n"}});
  ASSERT_TRUE(Looked());
  EXPECT_EQ(page.Text(), "renamed\r\n");
  RenameOver(name, {{1, "A", "one\r\n"}, {3, "C", "gone 2\r\n"}});
  ASSERT_TRUE(Looked());
  EXPECT_EQ(page.Text(), "gone 2\r\n");
  EXPECT_EQ(page.Index(), 1);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(NotebookWatcherTest, DeletedAndWrittenAgainIsNoticed) {
  const std::string name = Write(kPages);
  Open(name);
  std::remove(name.c_str());
  ASSERT_TRUE(Looked());
  EXPECT_EQ(page.Text(), "one\r\n");
  // The file's folder tells when a file of that name is back.
  Write({{1, "A", "back\r\n"}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return page.Text() == "back\r\n"; }, kEventWaitMs));
}

TEST_F(NotebookWatcherTest, OwnSavesAndTouchesAreNoChange) {
  const std::string name = Write(kPages);
  Open(name);
  for (int i = 0; i < 3; ++i) {
    page.Type("x");
    page.Show(0);
    ASSERT_EQ(notebook.SaveAs(name), 0);
    ASSERT_TRUE(Looked());
  }
  const timespec times[2] = {{1000, 0}, {1000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
  page.Type("y");
  ASSERT_TRUE(Looked());
  EXPECT_EQ(page.Text(), "yxxxone\r\n");
  EXPECT_TRUE(page.TextEdited());
  EXPECT_EQ(page.shows, 4);
  EXPECT_TRUE(prompts.messages.empty());
}

// Unsaved edits are never read over: the other version goes to the merge.
TEST_F(NotebookWatcherTest, UnsavedEditsTakeTheOtherVersionByAMerge) {
  const std::string name = Write(kPages);
  Open(name);
  page.Type("mine ");
  Write({{1, "A", "theirs\r\n"}});
  ASSERT_TRUE(Looked());
  EXPECT_EQ(merges, 1);
  EXPECT_EQ(page.Text(), "mine one\r\n");
  EXPECT_EQ(page.shows, 1);

  // Edits written back into the notebook count as well.
  page.Show(0);
  mergeSucceeds = true;
  Write({{1, "A", "theirs again\r\n"}});
  ASSERT_TRUE(Looked());
  EXPECT_EQ(merges, 2);
  EXPECT_TRUE(notebook.Modified());
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(NotebookWatcherTest, FileThatIsNoNotebookOrCutShortIsNotTakenIn) {
  const std::string name = Write(kPages);
  Open(name);
  dir.Write("a.qel", "half-written");
  ASSERT_TRUE(Looked());
  EXPECT_EQ(page.Text(), "one\r\n");
  EXPECT_TRUE(prompts.messages.empty());

  // Cut short, the last page loses its end: taking it in would make the loss permanent at the
  // next save. Told once for that version.
  const std::string bytes = NotebookBytes(kPages);
  dir.Write("a.qel", bytes.substr(0, bytes.size() - 2));
  prompts.AnswerMessage(IdOk);
  ASSERT_TRUE(Looked());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text.rfind(
                QEL_SJIS("ほかで変更されたファイルが壊れているため、読み込み直しません"), 0),
            0u);
  EXPECT_EQ(notebook.Page(2).Text, "3\r\n");

  dir.Write("a.qel", NotebookBytes({{1, "A", "complete\r\n"}}));
  ASSERT_TRUE(Looked());
  EXPECT_EQ(page.Text(), "complete\r\n");
}

// The folder tells of a conflict copy that a sync tool leaves beside the file: handed to the
// merge once.
TEST_F(NotebookWatcherTest, AConflictCopyBesideTheFileGoesToTheMergeOnce) {
  Open(Write(kPages));
  const std::string copy = dir.Write("a.sync-conflict-20261220-134501-ABCDEF7.qel",
                                     NotebookBytes({{1, "A", "theirs\r\n"}}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !copies.empty(); }, kEventWaitMs));
  EXPECT_EQ(copies, std::vector<std::string>{copy});
  // Another file in the folder brings another look, which finds nothing new.
  dir.Write("unrelated.txt", "x");
  QTest::qWait(100);
  EXPECT_EQ(copies.size(), 1u);
}

TEST_F(NotebookWatcherTest, FollowsTheNotebookToItsNewFile) {
  Open(Write(kPages));
  const std::string other = dir.File("b.qel");
  ASSERT_EQ(notebook.SaveAs(other), 0);
  ASSERT_TRUE(Looked());
  dir.Write("b.qel", NotebookBytes({{1, "A", "in b\r\n"}}));
  ASSERT_TRUE(Looked());
  EXPECT_EQ(page.Text(), "in b\r\n");
  // The old file is watched no more; an untitled notebook has nothing to watch.
  Write({{1, "A", "in a\r\n"}});
  notebook.New();
  dir.Write("b.qel", NotebookBytes({{1, "A", "b again\r\n"}}));
  EXPECT_FALSE(looked.wait(300));
  EXPECT_EQ(notebook.Page(0).Text, "");
}

}  // namespace
}  // namespace qel::test
