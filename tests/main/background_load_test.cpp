#include "notebook/background_load.h"

#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "main/frm_main.h"
#include "platform/byte_memo.h"
#include "support/notebook_window.h"
#include "text/sjis_literal.h"

namespace qel::test {
namespace {

constexpr int kPages = 40;

std::vector<PageSpec> Pages(int count, size_t textBytes) {
  std::vector<PageSpec> pages;
  for (int i = 0; i < count; ++i) {
    std::string text = "text " + std::to_string(i) + "\r\n";
    text.resize(std::max(text.size(), textBytes), 'x');
    text += "\r\n";
    pages.push_back({i + 1, "P" + std::to_string(i), text});
  }
  return pages;
}

bool ShowsProgress(const QString& message) {
  return message.startsWith(QStringLiteral("読み込み中… "));
}

class BackgroundLoadTest : public NotebookWindowTest {
 protected:
  void SetUp() override {
    NotebookWindowTest::SetUp();
    Loader().SetPartsFrom(0);
    // The worker stops after its first page until the test lets it go on, or it is cancelled.
    Loader().SetAfterPage([this](const std::atomic<bool>& cancel) {
      while (!released_ && !cancel) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  BackgroundLoad& Loader() { return State(*form).Loader(); }
  QString StatusMessage() { return Control<QStatusBar>(*form, "StatusBar")->currentMessage(); }
  void WaitForTheRest() {
    released_ = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->NotebookShown().Loading(); }));
  }
  // Lets the worker go on once the event loop runs inside a command, after noting what the user
  // sees meanwhile.
  void ReleaseFromInsideTheWait() {
    QTimer::singleShot(20, form.get(), [this] {
      messageDuringWait_ = StatusMessage();
      hourglassDuringWait_ = QApplication::overrideCursor() != nullptr;
      released_ = true;
    });
  }

  // Holds the read of a first part on its thread until the flag is set. The hook keeps the flag:
  // the thread may look at it once more after the test's body is done.
  std::shared_ptr<std::atomic<bool>> HoldFirstPart() {
    auto go = std::make_shared<std::atomic<bool>>(false);
    Loader().SetBeforeFirstPart([go] {
      while (!*go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    return go;
  }

  std::atomic<bool> released_{false};
  QString messageDuringWait_;
  bool hourglassDuringWait_ = false;
};

TEST_F(BackgroundLoadTest, TheFirstPageIsShownAndTypedIntoWhileTheRestIsRead) {
  const std::vector<PageSpec> pages = Pages(kPages, 100);
  Open(WriteNotebook("big.qel", pages));
  const Notebook& notebook = form->NotebookShown();
  ASSERT_TRUE(notebook.Loading());
  EXPECT_EQ(notebook.Count(), 1);
  ByteMemo* memo = Control<ByteMemo>(*form, "MainMemo");
  EXPECT_EQ(memo->Text(), pages[0].text);
  EXPECT_EQ(Control<ByteLineEdit>(*form, "TitleEdit")->Text(), pages[0].title);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ShowsProgress(StatusMessage()); }));

  memo->setFocus();
  QTest::keyClicks(memo, QStringLiteral("abc"));
  ASSERT_TRUE(notebook.Loading());
  WaitForTheRest();

  ASSERT_EQ(notebook.Count(), kPages);
  for (int i = 1; i < kPages; ++i) EXPECT_EQ(notebook.Page(i).Text, pages[i].text);
  EXPECT_EQ(memo->Text(), "abc" + pages[0].text);
  EXPECT_EQ(memo->SelStart(), 3);
  EXPECT_TRUE(memo->hasFocus());
  EXPECT_TRUE(form->HasUnsavedEdits());
  EXPECT_TRUE(StatusMessage().isEmpty());
  EXPECT_TRUE(notebook.DiskVersion().known);
}

// Commands that need every page wait, with the hourglass and the progress, then run.
TEST_F(BackgroundLoadTest, ACommandWaitsForTheRestThenRuns) {
  const std::vector<PageSpec> pages = Pages(kPages, 100);
  const std::string name = WriteNotebook("big.qel", pages);
  const struct {
    const char* what;
    std::function<void(TfrmMain&)> command;
    int32_t shownID;
  } commands[] = {
      {"next page", [](TfrmMain& w) { w.BtnForwardClick(); }, 2},
      {"link to a page not read yet", [](TfrmMain& w) { w.FollowLink("<*30>"); }, 30},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.what);
    released_ = false;
    Open(name);
    ASSERT_TRUE(form->NotebookShown().Loading());
    ReleaseFromInsideTheWait();
    c.command(*form);
    EXPECT_TRUE(ShowsProgress(messageDuringWait_)) << messageDuringWait_.toStdString();
    EXPECT_TRUE(hourglassDuringWait_);
    EXPECT_EQ(ShownID(), c.shownID);
    EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), pages[c.shownID - 1].text);
  }

  // A save waits as well, and writes every page.
  released_ = false;
  Open(name);
  Type("new ");
  ReleaseFromInsideTheWait();
  form->mnuSaveClick();
  std::vector<PageSpec> saved = pages;
  saved[0].text = "new " + saved[0].text;
  EXPECT_EQ(ReadFile(name), NotebookBytes(saved));
  EXPECT_FALSE(form->NotebookShown().Modified());
}

TEST_F(BackgroundLoadTest, AnotherOpenOrTheCloseStopsTheLoad) {
  const std::string big = WriteNotebook("big.qel", Pages(kPages, 100));
  const std::string small = WriteNotebook("small.qel", Pages(2, 10));
  Open(big);
  // An open that fails leaves the load going.
  prompts.AnswerMessage(IdOk);
  EXPECT_FALSE(form->OpenFile(dir.path() + "/missing.qel"));
  EXPECT_TRUE(Loader().Active());
  EXPECT_EQ(form->NotebookShown().FileName(), big);
  Loader().SetPartsFrom(1 << 20);
  Open(small);
  EXPECT_FALSE(Loader().Active());
  EXPECT_FALSE(form->NotebookShown().Loading());
  EXPECT_EQ(form->NotebookShown().FileName(), small);
  EXPECT_EQ(form->NotebookShown().Count(), 2);

  Loader().SetPartsFrom(0);
  Open(big);
  ASSERT_TRUE(Loader().Active());
  form->close();
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(Loader().Active());
}

// The window closed while a command waits: the command gives up and the window closes.
TEST_F(BackgroundLoadTest, ACloseDuringAWaitEndsTheWaitThenCloses) {
  Open(WriteNotebook("big.qel", Pages(kPages, 100)));
  QTimer::singleShot(20, form.get(), [this] { form->close(); });
  form->BtnForwardClick();
  EXPECT_EQ(State(*form).CurrentIndex(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }));
  EXPECT_FALSE(Loader().Active());
}

// A notebook dropped on the window while a command waits replaces the one it waited for: the
// command is given up rather than run on the other notebook.
TEST_F(BackgroundLoadTest, ACommandWaitingForANotebookReplacedMeanwhileGivesUp) {
  const std::string small = WriteNotebook("small.qel", Pages(2, 10));
  Open(WriteNotebook("big.qel", Pages(kPages, 100)));
  QTimer::singleShot(20, form.get(), [&] {
    Loader().SetPartsFrom(1 << 20);
    ASSERT_TRUE(form->OpenFile(small));
    form->ShowPage(0, false);
  });
  form->BtnForwardClick();
  EXPECT_EQ(form->NotebookShown().FileName(), small);
  EXPECT_EQ(ShownID(), 1);
}

// Another program cuts the file short while it is read: the warning of a damaged file, the part
// read is the notebook.
TEST_F(BackgroundLoadTest, AFileCutShortDuringTheLoadIsTakenAsDamaged) {
  const std::string name = WriteNotebook("big.qel", Pages(8, 100 << 10));
  Open(name);
  ASSERT_EQ(::truncate(OsPath(name).c_str(), 400 << 10), 0);
  prompts.AnswerMessage(IdOk);
  WaitForTheRest();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].text.starts_with(QEL_SJIS("ファイルが不正")));
  EXPECT_LT(form->NotebookShown().Count(), 8);
  EXPECT_EQ(form->NotebookShown().DiskVersion().size, 400 << 10);
}

// A page header that does not read stops the load: the error, and the first page stays as an
// untitled notebook, so that no save goes over the file.
TEST_F(BackgroundLoadTest, ALoadThatStopsWithAnErrorLeavesTheFirstPageUntitled) {
  const std::string name = dir.path() + "/bad.qel";
  const std::string bytes = NotebookBytes(Pages(3, 10)) + "$Title@x@B@0\r\n";
  WriteFile(OsPath(name), bytes);
  Open(name);
  prompts.AnswerMessage(IdOk);
  WaitForTheRest();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Error);
  EXPECT_TRUE(form->NotebookShown().Untitled());
  EXPECT_EQ(form->NotebookShown().Count(), 1);
  EXPECT_NE(Caption().find(QEL_SJIS("無題")), std::string::npos);
  EXPECT_EQ(ReadFile(OsPath(name)), bytes);
}

// The notebook named on the command line, a few megabytes large, shows its first page before
// the rest is read.
TEST(BackgroundStartTest, ALargeNotebookOnTheCommandLineShowsItsFirstPageFirst) {
  ScriptedPrompts prompts;
  TempDir dir;
  const std::vector<PageSpec> pages = Pages(120, 50 << 10);
  const std::string name = dir.path() + "/start.qel";
  WriteFile(OsPath(name), NotebookBytes(pages));
  TfrmMain form(name);
  ASSERT_TRUE(form.NotebookShown().Loading());
  EXPECT_EQ(Control<ByteMemo>(form, "MainMemo")->Text(), pages[0].text);
  form.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.NotebookShown().Loading(); }));
  EXPECT_EQ(form.NotebookShown().Count(), 120);
  EXPECT_FALSE(form.HasUnsavedEdits());
}

// The progress of the rest takes the status bar meanwhile: once every page is in, it says again
// why the page shown is read-only.
TEST_F(BackgroundLoadTest, ALargeFirstPageHasItsNoticeBackWhenTheRestIsIn) {
  std::vector<PageSpec> pages = Pages(kPages, 100);
  pages[0].text.clear();
  for (int i = 0; i < 50; ++i) pages[0].text += "line " + std::to_string(i) + "\r\n";
  Control<ByteMemo>(Window(), "MainMemo")->SetLargeLimits(1 << 20, 20);
  Open(WriteNotebook("big.qel", pages));
  ASSERT_TRUE(Control<ByteMemo>(*form, "MainMemo")->Large());
  EXPECT_TRUE(QTest::qWaitFor([&] { return ShowsProgress(StatusMessage()); }));
  WaitForTheRest();
  EXPECT_EQ(StatusMessage(),
            QStringLiteral("大きなページのため、このページは読み取り専用で表示しています"));
}

// A huge first part is read while the window stays painted and takes no input: Esc gives the
// open up, and the notebook shown stays as it was; the next open reads the file anew.
TEST_F(BackgroundLoadTest, EscGivesUpTheReadOfAHugeFirstPartAndTheNotebookShownStays) {
  Loader().SetPartsFrom(int64_t{1} << 40);
  const std::string first = WriteNotebook("first.qel", {{1, "one", "kept\r\n"}});
  Open(first);
  Loader().SetPartsFrom(0);
  Loader().SetWaitFrom(1);
  const auto go = HoldFirstPart();
  const std::string big = WriteNotebook("big.qel", Pages(3, 100));
  ByteMemo* memo = Control<ByteMemo>(*form, "MainMemo");
  QString during;
  bool hourglass = false;
  QTimer::singleShot(20, form.get(), [&] {
    during = StatusMessage();
    hourglass = QApplication::overrideCursor() != nullptr;
    QTest::keyClicks(memo, "typed");
    QTest::keyClick(memo, Qt::Key_Escape);
  });
  EXPECT_FALSE(form->OpenFile(big));
  *go = true;
  EXPECT_EQ(during, QStringLiteral("読み込み中… Esc キーで中止します"));
  EXPECT_TRUE(hourglass);
  EXPECT_EQ(StatusMessage(), QStringLiteral("読み込みを中止しました"));
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(form->NotebookShown().FileName(), first);
  EXPECT_EQ(memo->Text(), "kept\r\n");
  EXPECT_FALSE(memo->Modified());

  released_ = true;
  ASSERT_TRUE(form->OpenFile(big));
  ASSERT_TRUE(form->ShowPage(0, false));
  WaitForTheRest();
  EXPECT_EQ(form->NotebookShown().Count(), 3);
  EXPECT_NE(StatusMessage(), QStringLiteral("読み込み中… Esc キーで中止します"));
}

// Closing the window while a huge first part is read gives the open up, then closes.
TEST_F(BackgroundLoadTest, ACloseDuringTheReadOfAHugeFirstPartGivesItUpThenCloses) {
  Loader().SetWaitFrom(1);
  const auto go = HoldFirstPart();
  const std::string big = WriteNotebook("big.qel", Pages(3, 100));
  QTimer::singleShot(20, form.get(), [&] { form->close(); });
  EXPECT_FALSE(form->OpenFile(big));
  *go = true;
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }));
}

// A notebook on the command line whose first page is huge is read once the window is up, with
// the wait of any open; one whose first page is small, however large the file, is in the window
// from the start.
class HugeStartTest : public ::testing::Test {
 protected:
  void SetUp() override { MainWindowState::SetWaitFrom(1000); }
  void TearDown() override { MainWindowState::SetWaitFrom(MainWindowState::WaitFrom()); }
  // A notebook of 3 pages, the first of firstBytes, the file above the lowered limit.
  std::string Write(size_t firstBytes) {
    std::vector<PageSpec> pages = Pages(3, 2000);
    pages[0].text = std::string(firstBytes, 'h') + "\r\n";
    const std::string name = dir.path() + "/start.qel";
    WriteFile(OsPath(name), NotebookBytes(pages));
    return name;
  }
  // Starts the window on name with the first part's read held until go is set.
  void Start(const std::string& name) {
    form = std::make_unique<TfrmMain>(name);
    State(*form).Loader().SetPartsFrom(0);
    State(*form).Loader().SetBeforeFirstPart([this] {
      while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    form->show();
  }
  QString StatusMessage() { return Control<QStatusBar>(*form, "StatusBar")->currentMessage(); }
  ByteMemo& Memo() { return *Control<ByteMemo>(*form, "MainMemo"); }
  // What the user sees while the first page is read.
  void NoteTheWait() {
    during = StatusMessage();
    exposedDuring = form->windowHandle() != nullptr && form->windowHandle()->isExposed();
    hourglassDuring = QApplication::overrideCursor() != nullptr;
    emptyDuring = Memo().Text().empty();
  }

  QString during;
  bool exposedDuring = false;
  bool hourglassDuring = false;
  bool emptyDuring = false;
  ScriptedPrompts prompts;
  TempDir dir;
  std::unique_ptr<TfrmMain> form;
  std::atomic<bool> go{false};
};

TEST_F(HugeStartTest, TheWindowIsUpBeforeTheHugeFirstPageWhichFollows) {
  const std::string name = Write(4000);
  Start(name);
  EXPECT_TRUE(form->NotebookShown().Untitled());
  bool shownLater = false;
  form->AfterStartPage([&] { shownLater = true; });
  QTimer::singleShot(50, form.get(), [&] {
    NoteTheWait();
    go = true;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownLater; }));
  EXPECT_EQ(during, QStringLiteral("読み込み中… Esc キーで中止します"));
  EXPECT_TRUE(exposedDuring);
  EXPECT_TRUE(hourglassDuring);
  EXPECT_TRUE(emptyDuring);
  EXPECT_EQ(form->NotebookShown().FileName(), name);
  EXPECT_EQ(Memo().Text(), std::string(4000, 'h') + "\r\n");
  EXPECT_FALSE(form->HasUnsavedEdits());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->NotebookShown().Loading(); }));
  EXPECT_EQ(form->NotebookShown().Count(), 3);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(HugeStartTest, EscGivesTheStartUpAndLeavesTheEmptyNotebook) {
  Start(Write(4000));
  bool over = false;
  form->AfterStartPage([&] { over = true; });
  QTimer::singleShot(50, form.get(), [&] {
    NoteTheWait();
    QTest::keyClick(&Memo(), Qt::Key_Escape);
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return over; }));
  go = true;
  EXPECT_EQ(during, QStringLiteral("読み込み中… Esc キーで中止します"));
  EXPECT_EQ(StatusMessage(), QStringLiteral("読み込みを中止しました"));
  EXPECT_TRUE(form->NotebookShown().Untitled());
  EXPECT_EQ(form->NotebookShown().Count(), 1);
  EXPECT_TRUE(Memo().Text().empty());
  EXPECT_FALSE(form->HasUnsavedEdits());
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(HugeStartTest, ASmallFirstPageOfALargeFileIsInTheWindowFromTheStart) {
  const std::string name = Write(10);
  form = std::make_unique<TfrmMain>(name);
  EXPECT_EQ(Memo().Text(), std::string(10, 'h') + "\r\n");
  bool ran = false;
  form->AfterStartPage([&] { ran = true; });
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace qel::test
