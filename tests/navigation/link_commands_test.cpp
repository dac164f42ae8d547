/*
 * Tests what following a link in the text does, from the text of the link to the jump or the
 * program started. A link with an ID leads to a page, in the open notebook or in the named file;
 * one without an ID is handed to xdg-open. A name without a folder is completed with the folder of
 * the open notebook, if that has one. The second fixture replaces xdg-open by a script that
 * records its arguments, so its tests wait for a file to appear.
 */
#include <unistd.h>

#include <QMouseEvent>
#include <chrono>
#include <filesystem>
#include <thread>

#include "support/notebook_window.h"
#include "text/sjis_literal.h"

namespace qel::test {
namespace {

const std::vector<PageSpec> kA = {
    {1, "Contents", "see <*2> or <B.QEL*8>\r\n"}, {2, "Two", "two\r\n"}, {4, "Four", "four\r\n"}};
const std::vector<PageSpec> kB = {{7, "Seven", "seven\r\n"}, {8, "Eight", "eight\r\n"}};

std::string CannotOpen(const std::string& name) {
  return QEL_SJIS("ファイルを開けません") + "\r\n" + name;
}

class LinkCommandsTest : public NotebookWindowTest {
 protected:
  void SetUp() override {
    NotebookWindowTest::SetUp();
    a = WriteNotebook("a.qel", kA);
    b = WriteNotebook("B.QEL", kB);
    Open(a);
  }

  // Selects the first occurrence of text in the text area.
  void Select(const std::string& text) {
    const std::size_t at = Control<ByteMemo>(*form, "MainMemo")->Text().find(text);
    ASSERT_NE(at, std::string::npos);
    Control<ByteMemo>(*form, "MainMemo")
        ->SetSelection(static_cast<int>(at), static_cast<int>(text.size()));
  }

  std::string a;
  std::string b;
};

TEST_F(LinkCommandsTest, TextsWithoutALinkDoNothing) {
  // In the last text a > comes before the first <, and the link behind it is not taken.
  for (const std::string text : {"", "*2", "<*2", "*2>", ">*2<", "<>", "x > y <*2>"}) {
    SCOPED_TRACE(text);
    form->FollowLink(text);
    EXPECT_EQ(ShownID(), 1);
    EXPECT_EQ(HistoryCount(), 0);
  }
}

TEST_F(LinkCommandsTest, TheFirstLinkIsFollowedUpToASecondStar) {
  struct Case {
    std::string text;
    int32_t id;
    bool jumped;
  };
  // Reading the ID stops at the second star or at the point, so 4*2 gives 4 and 2.9 gives 2, and
  // $4 counts as 4. A word or an ID with no page leaves page 1 shown without a message.
  const Case cases[] = {
      {"<*4> <*2>", 4, true}, {"<*4*2>", 4, true}, {"<*2*x*y>", 2, true},
      {"<*$4>", 4, true},     {"<*2.9>", 2, true}, {"line\r\n<*4>\r\nline", 4, true},
      {"<*four>", 1, false},  {"<*99>", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    form->FollowLink(c.text);
    EXPECT_EQ(ShownID(), c.id);
    EXPECT_EQ(HistoryCount(), c.jumped ? 1 : 0);
    // Each case has to start on page 1 with no history, or its count would include the jump
    // before.
    State(*form).ReturnHistory().Clear();
    ASSERT_TRUE(form->ShowPage(0, false));
  }
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(LinkCommandsTest, BareNameIsCompletedWithTheNotebooksFolder) {
  form->FollowLink("<B.QEL*8>");
  EXPECT_EQ(Caption(), "QEL -[" + b + "]");
  EXPECT_EQ(ShownID(), 8);
  form->BtnReturnClick();
  EXPECT_EQ(Caption(), "QEL -[" + a + "]");

  // The message names the completed path, which shows where the file was looked for.
  prompts.AnswerMessage(IdOk);
  form->FollowLink("<NONE.QEL*1>");
  EXPECT_EQ(prompts.messages.back().text, CannotOpen(dir.File("NONE.QEL")));
}

// Works in another current folder for its lifetime.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& path) { std::filesystem::current_path(path); }
  ~CurrentFolder() { std::filesystem::current_path(previous_); }

 private:
  // Initialised before the constructor's body runs, so it holds the folder from before the change.
  std::filesystem::path previous_ = std::filesystem::current_path();
};

TEST_F(LinkCommandsTest, BareNameStaysBareForANotebookWithoutFolder) {
  const CurrentFolder inNotebookFolder(dir.path());
  // Opened by a bare name, as from the command line: B.QEL is its neighbour, not /B.QEL.
  Open("a.qel");
  form->FollowLink("<B.QEL*8>");
  EXPECT_EQ(Caption(), "QEL -[B.QEL]");
  // Untitled: the name is taken as written.
  form->mnuNewClick();
  form->FollowLink("<a.qel*2>");
  EXPECT_EQ(Caption(), "QEL -[a.qel]");
  EXPECT_EQ(ShownID(), 2);
}

TEST_F(LinkCommandsTest, OpenNotebookByItsBareNameInOtherCaseStaysWithoutAPrompt) {
  Type("x");
  form->FollowLink("<A.QEL*2>");
  EXPECT_EQ(ShownID(), 2);
  EXPECT_EQ(State(*form).Notebook().FileName(), a);
  EXPECT_EQ(HistoryCount(), 1);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(LinkCommandsTest, UpperCaseLinkFindsTheFileInItsOwnCase) {
  const std::string note =
      WriteNotebook("note.qel", {{1, "N1", "<NOTE.QEL*3>\r\n"}, {3, "N3", ""}});
  form->FollowLink("<NOTE.QEL*3>");
  EXPECT_EQ(ShownID(), 3);
  EXPECT_EQ(Caption(), "QEL -[" + note + "]");
  EXPECT_EQ(State(*form).Notebook().FileName(), note);
  EXPECT_EQ(State(*form).CardList().FileName, note);

  // The notebook is now modified, so a link that took NOTE.QEL for another file would ask about
  // saving.
  Type("x");
  form->FollowLink("<NOTE.QEL*1>");
  EXPECT_EQ(ShownID(), 1);
  EXPECT_TRUE(prompts.messages.empty());
  form->mnuSaveClick();
  // The x typed on page 3 is in note.qel; saving under the link's spelling would have made a
  // second file.
  EXPECT_NE(ReadFile(note).find("$Title@3@N3@3\r\nx\r\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.File("NOTE.QEL")));
}

TEST_F(LinkCommandsTest, CaseFallbackNeedsExactlyOneSingleByteMatch) {
  // TWIN.QEL matches both names without regard to case, so neither is chosen. The two katakana
  // differ only in 0x41 and 0x61 of the trail byte and must not match at all.
  WriteNotebook("twin.qel", kB);
  WriteNotebook("Twin.qel", kB);
  WriteNotebook(QEL_SJIS("ヂ.qel"), kB);
  for (const std::string& link : {std::string("TWIN.QEL"), QEL_SJIS("ア.QEL")}) {
    SCOPED_TRACE(link);
    prompts.AnswerMessage(IdOk);
    form->FollowLink("<" + link + "*7>");
    EXPECT_EQ(prompts.messages.back().text, CannotOpen(dir.path() + "/" + link));
    EXPECT_EQ(Caption(), "QEL -[" + a + "]");
  }
}

TEST_F(LinkCommandsTest, EntryPoints) {
  Select("<*2>");
  form->MainMemoMouseDown(Qt::LeftButton);
  EXPECT_EQ(ShownID(), 1);

  // The right button follows the selected link only while the memo's automatic pop-up menu is off;
  // with it on, further down, the press leaves the page as it is and the menu commands do the
  // jump.
  form->MainMemoMouseDown(Qt::RightButton);
  EXPECT_EQ(ShownID(), 2);
  form->BtnReturnClick();

  // A real press of the right button, with the pop-up menu off.
  Select("<*2>");
  const QPoint at = Control<ByteMemo>(*form, "MainMemo")->viewport()->rect().center();
  QMouseEvent press(QEvent::MouseButtonPress, at,
                    Control<ByteMemo>(*form, "MainMemo")->viewport()->mapToGlobal(at),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(Control<ByteMemo>(*form, "MainMemo")->viewport(), &press);
  EXPECT_EQ(ShownID(), 2);
  form->BtnReturnClick();

  Control<ByteMemo>(*form, "MainMemo")->SetAutoPopup(true);
  Select("<*2>");
  form->MainMemoMouseDown(Qt::RightButton);
  EXPECT_EQ(ShownID(), 1);
  form->mnuJumpLinkClick();
  EXPECT_EQ(ShownID(), 2);
  form->BtnReturnClick();
  Select("<*2>");
  form->mnuLinkJumpClick();
  EXPECT_EQ(ShownID(), 2);
  form->BtnReturnClick();

  Control<ByteMemo>(*form, "MainMemo")->SetAutoPopup(false);
  Select("<*2>");
  form->mnuLinkJumpClick();
  EXPECT_EQ(ShownID(), 2);
}

// Links without an ID go to xdg-open; a recording one stands first on PATH.
class ShellLinkTest : public LinkCommandsTest {
 protected:
  void SetUp() override {
    LinkCommandsTest::SetUp();
    log = bin.File("xdg-open.log");
    const std::string script = bin.File("xdg-open");
    // The script writes to a temporary name and renames it, so the log is complete as soon as it
    // exists. $0 is the script's own path, which puts the log where the fixture looks for it.
    WriteFile(script,
              "#!/bin/sh\n"
              "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$0.tmp\"\n"
              "mv \"$0.tmp\" \"$0.log\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    path = qgetenv("PATH");
    // Put in front of the old PATH, so the script is found before an installed xdg-open and can
    // still find mv itself.
    qputenv("PATH", QByteArray::fromStdString(bin.path()) + ":" + path);
  }
  void TearDown() override {
    qputenv("PATH", path);
    LinkCommandsTest::TearDown();
  }

  // What the fake xdg-open recorded: the argument count, then each argument on a line.
  std::string Recorded() {
    // The script may still be running when the link has been followed, so this waits up to 500
    // times 10 ms, or 5 seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(log); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string recorded = ReadFile(log);
    // Removed so that the next call waits for its own record.
    std::filesystem::remove(log);
    return recorded;
  }

  TempDir bin;
  std::string log;
  QByteArray path;
};

TEST_F(ShellLinkTest, FilePartIsTheOneArgumentRelativeToTheNotebooksFolder) {
  struct Case {
    std::string link;
    std::string recorded;
  };
  const std::string folder = dir.path();
  // A first line of 1 shows that spaces, quotes and $( ) reach the program within one argument,
  // with no shell in between. The Japanese name goes in as CP932 and arrives as UTF-8.
  const Case cases[] = {
      {"<memo.txt>", "1\n" + folder + "/memo.txt\n"},
      {"<memo.txt*>", "1\n" + folder + "/memo.txt\n"},
      {"<sub/memo.txt>", "1\n" + folder + "/sub/memo.txt\n"},
      {"<-memo.txt>", "1\n" + folder + "/-memo.txt\n"},
      {"</d/a b;$(touch x)'\".txt>", "1\n/d/a b;$(touch x)'\".txt\n"},
      {"<" + QEL_SJIS("メモ.txt") + ">", "1\n" + folder + "/メモ.txt\n"},
      {"<https://example.org/?a=1&b=2>", "1\nhttps://example.org/?a=1&b=2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    form->FollowLink(c.link);
    EXPECT_EQ(Recorded(), c.recorded);
    EXPECT_EQ(ShownID(), 1);
    EXPECT_EQ(HistoryCount(), 0);
  }
}

TEST_F(ShellLinkTest, UntitledOrBareNamedNotebookLeavesThePathToTheCurrentFolder) {
  form->mnuNewClick();
  form->FollowLink("<memo.txt>");
  EXPECT_EQ(Recorded(), "1\nmemo.txt\n");
  // With no folder put in front, the leading dash would read as an option, so ./ is added.
  form->FollowLink("<-memo.txt>");
  EXPECT_EQ(Recorded(), "1\n./-memo.txt\n");
  // Opened by a bare name, the notebook's folder is the current folder.
  const CurrentFolder inNotebookFolder(dir.path());
  Open("a.qel");
  form->FollowLink("<memo.txt>");
  EXPECT_EQ(Recorded(), "1\nmemo.txt\n");
}

}  // namespace
}  // namespace qel::test
