#include "main/recovery_keeper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDialog>
#include <fstream>

#include "model/recovery_files.h"
#include "model/recovery_journal.h"
#include "support/notebook_window.h"
#include "text/sjis_literal.h"

namespace qel::test {
namespace {

const std::vector<PageSpec> kPages = {{1, "A", "one\r\n"}, {2, "B", "two\r\n"}};

pid_t DeadProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

std::string Offer(const std::string& name) {
  return QEL_SJIS("前回保存されなかった変更があります") + "\r\n" + name;
}

class RecoveryKeeperTest : public NotebookWindowTest {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(RecoveryFolder());
    NotebookWindowTest::SetUp();
  }
  RecoveryKeeper& Keeper() { return *RecoveryKeeper::Of(*form); }
  // Writes the journal now and waits until it is on disk.
  JournalData KeepNow() {
    Keeper().Keep();
    Keeper().Writer().Flush();
    JournalData data;
    std::ifstream in(Keeper().JournalFile(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(DecodeJournal(bytes, data));
    return data;
  }
  // A journal for the notebook name left by a process that has ended.
  std::string LeaveJournal(const JournalData& data) {
    EXPECT_TRUE(MakeRecoveryFolder(RecoveryFolder()));
    const std::string path = JournalPath(RecoveryFolder(), data.fileName, DeadProcess());
    WriteFile(path, EncodeJournal(data));
    return path;
  }
  // Lets the offers queued after an open or at start come up.
  void Settle() { QTest::qWait(50); }
};

TEST_F(RecoveryKeeperTest, EditsReachAPrivateJournalWithinTwoSeconds) {
  const std::string name = WriteNotebook("a.qel", kPages);
  Open(name);
  Type("typed ");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return std::filesystem::exists(Keeper().JournalFile()); }, 2000));
  Keeper().Writer().Flush();
  struct stat st;
  ASSERT_EQ(::stat(RecoveryFolder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(Keeper().JournalFile().rfind(RecoveryFolder(), 0), 0u);
  JournalData data = KeepNow();
  EXPECT_EQ(data.fileName, name);
  // The version is told by size and hash; the journal keeps no change time.
  FileIdentity opened = State(*form).CardList().Identity;
  opened.ctimeNs = 0;
  EXPECT_EQ(data.identity, opened);
  EXPECT_EQ(data.pages, (std::vector<JournalPage>{{1, "A", "typed one\r\n"}}));
  // A page added and the title edited.
  form->mnuPageAddClick();
  Control<ByteLineEdit>(*form, "TitleEdit")->setText(QStringLiteral("new"));
  Control<ByteLineEdit>(*form, "TitleEdit")->SetModified(true);
  data = KeepNow();
  EXPECT_TRUE(data.hasOrder);
  EXPECT_EQ(data.order, (std::vector<int32_t>{1, 3, 2}));
  EXPECT_EQ(data.currentID, 3);
  ASSERT_EQ(data.pages.size(), 2u);
  EXPECT_EQ(data.pages[1].Title, "new");
}

TEST_F(RecoveryKeeperTest, SaveAndGivingUpTheEditsRemoveTheJournal) {
  const std::string name = WriteNotebook("a.qel", kPages);
  Open(name);
  Type("x");
  KeepNow();
  const std::string journal = Keeper().JournalFile();
  form->mnuSaveClick();
  EXPECT_FALSE(std::filesystem::exists(journal));
  Type("y");
  KeepNow();
  prompts.AnswerMessage(IdNo);
  form->mnuNewClick();
  Keeper().Keep();
  Keeper().Writer().Flush();
  EXPECT_FALSE(std::filesystem::exists(journal));
  // An untitled notebook has one too; a clean close takes it away.
  Type("z");
  KeepNow();
  const std::string untitled = Keeper().JournalFile();
  EXPECT_TRUE(std::filesystem::exists(untitled));
  form.reset();
  EXPECT_FALSE(std::filesystem::exists(untitled));
}

TEST_F(RecoveryKeeperTest, OpeningANotebookOffersItsLeftJournal) {
  const std::string name = WriteNotebook("a.qel", kPages);
  Open(name);
  Type("lost ");
  form->ShowPage(1, false);
  JournalData data = KeepNow();
  data.caret = 3;
  prompts.AnswerMessage(IdNo);
  form->mnuNewClick();
  const std::string left = LeaveJournal(data);
  prompts.AnswerMessage(IdYes);
  Open(name);
  Settle();
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(prompts.messages[1].text.rfind(Offer(name), 0), 0u);
  EXPECT_EQ(prompts.messages[1].buttons, MsgButtons::YesNo);
  EXPECT_EQ(State(*form).CardList().Items(0).Text, "lost one\r\n");
  EXPECT_EQ(ShownID(), 2);
  EXPECT_TRUE(State(*form).Notebook().Modified());
  EXPECT_FALSE(std::filesystem::exists(left));
  // Discarding one removes it without touching the notebook.
  const std::string again = LeaveJournal(data);
  prompts.AnswerMessage(IdNo);  // save the restored edits?
  prompts.AnswerMessage(IdNo);  // restore?
  form->mnuNewClick();
  Open(name);
  Settle();
  EXPECT_EQ(State(*form).CardList().Items(0).Text, "one\r\n");
  EXPECT_FALSE(std::filesystem::exists(again));
}

// Two windows on one notebook, both killed: each journal is offered. The second would undo the
// first's edits page by page, so its pages come as new pages at the end.
TEST_F(RecoveryKeeperTest, JournalsOfSeveralEndedProcessesAreOfferedInTurn) {
  const std::string name = WriteNotebook("a.qel", kPages);
  Open(name);
  Type("first ");
  JournalData first = KeepNow();
  State(*form).Notebook().SetModified(false);
  Control<ByteMemo>(*form, "MainMemo")->SetModified(false);
  Open(name);
  Type("second ");
  JournalData second = KeepNow();
  prompts.AnswerMessage(IdNo);
  form->mnuNewClick();
  LeaveJournal(first);
  // The newest is offered first.
  const std::string newest = LeaveJournal(second);
  ::utimensat(AT_FDCWD, newest.c_str(), nullptr, 0);
  prompts.AnswerMessage(IdYes);
  prompts.AnswerMessage(IdYes);
  prompts.AnswerMessage(IdOk);
  Open(name);
  Settle();
  ASSERT_EQ(prompts.messages.size(), 4u);
  EXPECT_EQ(prompts.messages[1].text.rfind(Offer(name), 0), 0u);
  EXPECT_EQ(prompts.messages[2].text.rfind(Offer(name), 0), 0u);
  EXPECT_EQ(prompts.messages[3].text,
            QEL_SJIS("このノートのほかの変更をすでに復元しています") + "\r\n" + name + "\r\n" +
                QEL_SJIS("復元したページは末尾に新しいページとして加えました"));
  ASSERT_EQ(State(*form).CardList().Count(), 3);
  std::vector<std::string> texts;
  for (int i = 0; i < 3; ++i) texts.push_back(State(*form).CardList().Items(i).Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"second one\r\n", "two\r\n", "first one\r\n"}));
  EXPECT_TRUE(LeftoverJournals(RecoveryFolder(), name, true).empty());
}

// Scripted prompts that run the event loop while a box is up, as a real modal box does.
class ModalPrompts : public ScriptedPrompts {
 public:
  int ShowMessage(QWidget* owner, const std::string& text, MsgIcon icon, MsgButtons buttons,
                  int defaultButton) override {
    QTest::qWait(20);
    return ScriptedPrompts::ShowMessage(owner, text, icon, buttons, defaultButton);
  }
};

TEST_F(RecoveryKeeperTest, StartingOnANotebookWithAJournalOffersItOnce) {
  const std::string name = WriteNotebook("a.qel", kPages);
  Open(name);
  Type("lost ");
  JournalData data = KeepNow();
  prompts.AnswerMessage(IdNo);
  form->mnuNewClick();
  form.reset();
  LeaveJournal(data);
  ModalPrompts modal;
  modal.AnswerMessage(IdYes);
  form = std::make_unique<TfrmMain>(name);
  form->show();
  Settle();
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "lost one\r\n");
}

// Scripted prompts whose boxes are modal windows that run the event loop, as real boxes are.
class ModalWindowPrompts : public ScriptedPrompts {
 public:
  int ShowMessage(QWidget* owner, const std::string& text, MsgIcon icon, MsgButtons buttons,
                  int defaultButton) override {
    const int answer = ScriptedPrompts::ShowMessage(owner, text, icon, buttons, defaultButton);
    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QTest::qWait(20);
    return answer;
  }
};

// The warning about stray lines comes up while the notebook is being read: an offer answered
// under it was applied to a notebook that the reading then replaced, and the journal was gone.
TEST_F(RecoveryKeeperTest, OfferWaitsForTheBoxesOfTheOpen) {
  const std::string name = WriteNotebook("a.qel", kPages);
  Open(name);
  Type("lost ");
  JournalData data = KeepNow();
  prompts.AnswerMessage(IdNo);
  form->mnuNewClick();
  form.reset();
  LeaveJournal(data);
  WriteFile(OsPath(name), NotebookBytes(kPages) + "stray\r\n");
  ModalWindowPrompts modal;
  modal.AnswerMessage(IdOk);   // stray lines
  modal.AnswerMessage(IdYes);  // restore?
  modal.AnswerMessage(IdOk);   // the file changed since: the pages go to the end
  form = std::make_unique<TfrmMain>(name);
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return modal.messages.size() == 3; }, 3000));
  for (auto& m : modal.messages) fprintf(stderr, "MSG %s\n", m.text.c_str());
  EXPECT_EQ(modal.messages[1].text.rfind(Offer(name), 0), 0u);
  ASSERT_EQ(State(*form).CardList().Count(), 3);
  EXPECT_EQ(State(*form).CardList().Items(2).Text, "lost one\r\n");
  EXPECT_EQ(State(*form).CurrentIndex(), 2);
  EXPECT_TRUE(State(*form).Notebook().Modified());
}

TEST_F(RecoveryKeeperTest, ChangedFileGetsTheJournaledPagesAtTheEnd) {
  const std::string name = WriteNotebook("a.qel", kPages);
  Open(name);
  Type("mine ");
  JournalData data = KeepNow();
  prompts.AnswerMessage(IdNo);
  form->mnuNewClick();
  WriteNotebook("a.qel", {{1, "A", "theirs\r\n"}, {2, "B", "two\r\n"}});
  LeaveJournal(data);
  prompts.AnswerMessage(IdYes);
  prompts.AnswerMessage(IdOk);
  Open(name);
  Settle();
  ASSERT_EQ(prompts.messages.size(), 3u);
  EXPECT_EQ(prompts.messages[2].text.rfind(QEL_SJIS("ファイルは前回の編集の後に変更されています")),
            0u);
  ASSERT_EQ(State(*form).CardList().Count(), 3);
  EXPECT_EQ(State(*form).CardList().Items(0).Text, "theirs\r\n");
  EXPECT_EQ(State(*form).CardList().Items(2).Text, "mine one\r\n");
  EXPECT_EQ(State(*form).CurrentIndex(), 2);
}

TEST_F(RecoveryKeeperTest, StartOffersAnUntitledNotebooksJournal) {
  JournalData data;
  data.currentID = 1;
  data.hasOrder = true;
  data.order = {1, 2};
  data.pages = {{1, "T", "first\r\n"}, {2, "U", "second\r\n"}};
  LeaveJournal(data);
  prompts.AnswerMessage(IdYes);
  NewWindow();
  Settle();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text.rfind(Offer(QEL_SJIS("無題")), 0), 0u);
  EXPECT_TRUE(State(*form).Notebook().Untitled());
  ASSERT_EQ(State(*form).CardList().Count(), 2);
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "first\r\n");
  EXPECT_TRUE(State(*form).Notebook().Modified());
}

TEST_F(RecoveryKeeperTest, CorruptJournalIsReportedAndKeptAside) {
  JournalData data;
  data.currentID = 1;
  data.pages = {{1, "T", "half\r\n"}};
  const std::string left = LeaveJournal(data);
  const std::string bytes = EncodeJournal(data);
  WriteFile(left, bytes.substr(0, bytes.size() - 5));
  prompts.AnswerMessage(IdOk);
  NewWindow();
  Settle();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text.rfind(QEL_SJIS("回復用の記録が壊れているため使えません")), 0u);
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_TRUE(std::filesystem::exists(left + ".corrupt"));
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "");
  NewWindow();  // kept aside: not offered again
  Settle();
  EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(RecoveryKeeperTest, UnwritableJournalIsReportedOncePerRun) {
  // A file where the folder should be.
  std::filesystem::create_directories(std::filesystem::path(RecoveryFolder()).parent_path());
  WriteFile(RecoveryFolder(), "in the way");
  prompts.AnswerMessage(IdOk);
  for (int i = 0; i < 3; ++i) {
    Type("x");
    Keeper().Keep();
    Keeper().Writer().Flush();
  }
  Keeper().Keep();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text.rfind(QEL_SJIS("回復用の記録を書き込めません")), 0u);
  EXPECT_TRUE(prompts.messages[0].text.ends_with(
      "\r\n" + QEL_SJIS("フォルダの場所にファイルがあります: ") + RecoveryFolder()));
  std::filesystem::remove(RecoveryFolder());
}

// A file in place of the state folder: the message names it, rather than a missing folder.
TEST_F(RecoveryKeeperTest, FileInPlaceOfTheStateFolderIsNamed) {
  const std::filesystem::path state = std::filesystem::path(RecoveryFolder()).parent_path();
  std::filesystem::remove_all(state);
  std::filesystem::create_directories(state.parent_path());
  WriteFile(state.string(), "in the way");
  prompts.AnswerMessage(IdOk);
  Type("x");
  Keeper().Keep();
  Keeper().Writer().Flush();
  Keeper().Keep();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].text.ends_with(
      "\r\n" + QEL_SJIS("フォルダの場所にファイルがあります: ") + state.string()));
  std::filesystem::remove(state);
}

}  // namespace
}  // namespace qel::test
