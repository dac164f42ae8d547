#include "notebook/recovery_keeper.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/recovery_files.h"
#include "model/recovery_journal.h"
#include "notebook/fake_page.h"
#include "notebook/notebook.h"
#include "notebook/notebook_signals.h"
#include "support/leftover_journal.h"
#include "support/notebook_bytes.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"
#include "text/sjis_literal.h"

namespace qel::test {
namespace {

// Edits reach the journal within a second; the waits leave room for a loaded machine.
constexpr int kJournalWaitMs = 3000;

const std::vector<PageSpec> kPages = {{1, "A", "one\r\n"}, {2, "B", "two\r\n"}};

JournalData ReadJournal(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  JournalData data;
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  EXPECT_TRUE(DecodeJournal(bytes, data)) << path;
  return data;
}

// A notebook, the page being edited and the keeper on them, with no window. The keeper's offer
// at start finds no journal: every test starts without any.
class RecoveryKeeperTest : public testing::Test {
 protected:
  RecoveryKeeperTest() { std::filesystem::remove_all(RecoveryFolder()); }
  void SetUp() override {
    keeper =
        std::make_unique<RecoveryKeeper>(events, page, nullptr, [this](const std::string& name) {
          switches.push_back(name);
          if (!switchAllowed) return false;
          Open(name);
          return true;
        });
    QTest::qWait(0);  // the offer at start
  }
  void Open(const std::string& name) {
    ASSERT_EQ(notebook.Open(name), 0);
    page.Show(0);
  }
  // Lets the offers queued after an open come up.
  static void Settle() { QTest::qWait(20); }

  ScriptedPrompts prompts;
  TempDir dir;
  Notebook notebook;
  NotebookSignals events{notebook};
  FakePage page{notebook};
  std::vector<std::string> switches;
  bool switchAllowed = true;
  std::unique_ptr<RecoveryKeeper> keeper;
};

TEST_F(RecoveryKeeperTest, KeepsWatchOnlyWhileSomethingIsUnsaved) {
  const std::string name = dir.Write("a.qel", NotebookBytes(kPages));
  Open(name);
  Settle();
  EXPECT_FALSE(keeper->Keeping());

  // The first edit of the page starts the timer; within a second the journal is on disk, in a
  // private folder.
  page.Type("typed ");
  ASSERT_TRUE(QTest::qWaitFor([&] { return keeper->Keeping(); }, kJournalWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !keeper->JournalFile().empty(); }, kJournalWaitMs));
  keeper->Writer().Flush();
  const std::string journal = keeper->JournalFile();
  struct stat st;
  ASSERT_EQ(::stat(RecoveryFolder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  JournalData data = ReadJournal(journal);
  EXPECT_EQ(data.fileName, name);
  EXPECT_TRUE(SameVersion(data.identity, notebook.DiskVersion()));
  EXPECT_EQ(data.pages, (std::vector<JournalPage>{{1, "A", "typed one\r\n"}}));

  // A page added in the notebook and the title being edited.
  page.Show(0);
  notebook.InsertPage(1);
  page.Show(1);
  page.EditTitle("new");
  keeper->Keep();
  keeper->Writer().Flush();
  data = ReadJournal(journal);
  EXPECT_EQ(data.order, (std::vector<int32_t>{1, 3, 2}));
  EXPECT_EQ(data.currentID, 3);
  ASSERT_EQ(data.pages.size(), 2u);
  EXPECT_EQ(data.pages[1].Title, "new");

  // A save removes the journal at once, and the timer stops at its next turn.
  page.Show(1);
  ASSERT_EQ(notebook.SaveAs(name), 0);
  keeper->Writer().Flush();
  EXPECT_FALSE(std::filesystem::exists(journal));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !keeper->Keeping(); }, kJournalWaitMs));

  // A change of the notebook alone starts it again.
  notebook.SetText(0, "x");
  ASSERT_TRUE(QTest::qWaitFor([&] { return keeper->Keeping(); }, kJournalWaitMs));
}

TEST_F(RecoveryKeeperTest, AJournalLeftBehindIsOfferedWhenItsNotebookOpens) {
  const std::string name = dir.Write("a.qel", NotebookBytes(kPages));
  ASSERT_EQ(notebook.Open(name), 0);
  JournalData data = SnapshotOf(notebook.Pages(), 1, 2, std::nullopt, std::string("lost two\r\n"));
  const std::string left = LeaveJournal(data);
  notebook.New();

  prompts.AnswerMessage(IdYes);
  Open(name);
  Settle();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text.rfind(
                QEL_SJIS("前回保存されなかった変更があります") + "\r\n" + name, 0),
            0u);
  EXPECT_EQ(notebook.Page(1).Text, "lost two\r\n");
  EXPECT_TRUE(notebook.Modified());
  EXPECT_EQ(page.Index(), 1);
  EXPECT_EQ(page.Caret(), 2);
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_TRUE(switches.empty());

  // The notebook stands as the journal says: the journal became this process's own, not
  // written again, and the next edit goes into it.
  const std::string own = keeper->JournalFile();
  EXPECT_EQ(own, JournalPath(RecoveryFolder(), name, ::getpid()));
  EXPECT_EQ(ReadJournal(own).pages, data.pages);
  keeper->Writer().Flush();
  EXPECT_EQ(keeper->Writer().Written(), 0u);
  page.Type("x");
  keeper->Keep();
  keeper->Writer().Flush();
  EXPECT_EQ(ReadJournal(own).pages, (std::vector<JournalPage>{{2, "B", page.Text()}}));
}

TEST_F(RecoveryKeeperTest, AJournalOfAnotherNotebookSwitchesToItUnlessTheUserCancels) {
  const std::string name = dir.Write("a.qel", NotebookBytes(kPages));
  ASSERT_EQ(notebook.Open(name), 0);
  const JournalData data =
      SnapshotOf(notebook.Pages(), 0, 0, std::string("restored"), std::nullopt);
  notebook.New();
  page.Show(0);

  const std::string left = LeaveJournal(data);
  switchAllowed = false;
  prompts.AnswerMessage(IdYes);
  keeper->OfferLeftovers(true);
  EXPECT_EQ(switches, std::vector<std::string>{name});
  EXPECT_TRUE(notebook.Untitled());
  EXPECT_TRUE(std::filesystem::exists(left));

  switchAllowed = true;
  prompts.AnswerMessage(IdYes);
  keeper->OfferLeftovers(true);
  EXPECT_EQ(notebook.FileName(), name);
  EXPECT_EQ(notebook.Page(0).Title, "restored");
  EXPECT_FALSE(std::filesystem::exists(left));
}

TEST_F(RecoveryKeeperTest, AChangedFileGetsTheJournaledPagesAtTheEnd) {
  const std::string name = dir.Write("a.qel", NotebookBytes(kPages));
  ASSERT_EQ(notebook.Open(name), 0);
  const JournalData data =
      SnapshotOf(notebook.Pages(), 0, 3, std::nullopt, std::string("mine one\r\n"));
  LeaveJournal(data);
  dir.Write("a.qel", NotebookBytes({{1, "A", "theirs\r\n"}, {2, "B", "two\r\n"}}));
  prompts.AnswerMessage(IdYes);
  prompts.AnswerMessage(IdOk);
  Open(name);
  Settle();
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(prompts.messages[1].text.rfind(QEL_SJIS("ファイルは前回の編集の後に変更されています")),
            0u);
  ASSERT_EQ(notebook.Count(), 3);
  EXPECT_EQ(notebook.Page(0).Text, "theirs\r\n");
  EXPECT_EQ(notebook.Page(2).Text, "mine one\r\n");
  EXPECT_EQ(page.Index(), 2);
  EXPECT_EQ(page.Caret(), 0);
}

TEST_F(RecoveryKeeperTest, GoingAwayRemovesTheJournal) {
  notebook.New();
  page.Show(0);
  page.Type("z");
  keeper->Keep();
  keeper->Writer().Flush();
  const std::string journal = keeper->JournalFile();
  EXPECT_TRUE(std::filesystem::exists(journal));
  keeper.reset();
  EXPECT_FALSE(std::filesystem::exists(journal));
}

}  // namespace
}  // namespace qel::test
