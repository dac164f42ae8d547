/*
 * Runs the main window's document commands (new, open, save, save as, return and the drop of
 * files) on a live form and checks the notebook, the caption, the history and the bytes on disk.
 * No dialog waits for a user: a test queues the answers before the command that will ask for them,
 * then looks at the recorded questions. Those records grow through a test, so a count covers all
 * that was asked since its start unless the test clears the list. Files lie in the fixture's
 * folder and are compared whole with what NotebookBytes gives for the expected pages.
 */
#include <unistd.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <filesystem>
#include <functional>

#include "support/notebook_window.h"
#include "text/errors.h"
#include "text/sjis_literal.h"

namespace qel::test {
namespace {

// The text is built on the first call and kept, so the reference stays good for the whole run. The
// question is two lines joined by CR LF, and tests compare it whole.
const std::string& SaveQuestion() {
  static const std::string text =
      QEL_SJIS("ファイルが変更されています") + "\r\n" + QEL_SJIS("保存しますか?");
  return text;
}

// The name goes in exactly as it was given to the open: the tests compare the full message, path
// included.
std::string CannotOpen(const std::string& name) {
  return QEL_SJIS("ファイルを開けません") + "\r\n" + name;
}

// Three lines: what failed, the path, and the system's reason in the program's own words.
std::string CannotSave(const std::string& name, const std::string& reason) {
  return QEL_SJIS("ファイルを保存できません") + "\r\n" + name + "\r\n" + reason;
}

// Index and ID differ by one here: a ShownID() of 2 means the page at index 1.
const std::vector<PageSpec> kTwoPages = {{1, "A", "one\r\n"}, {2, "B", "two\r\n"}};

// Adds the drop of files to the notebook window. The events go straight to the chosen widget, so a
// test can drop on a child of the form and see the form handle it.
class DocumentCommandsTest : public NotebookWindowTest {
 protected:
  // Drags the files (OS paths) over target and drops them there, as a file manager does; true
  // when the drop was accepted.
  bool Drop(QWidget* target, const std::vector<std::string>& osPaths) {
    QList<QUrl> urls;
    for (const std::string& path : osPaths) {
      // The path is bytes as the system has them; decodeName reads them in the file name encoding,
      // so names outside ASCII survive the way into the URL.
      urls.push_back(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
    }
    // The events keep just a pointer to the mime data, so it has to live until the drop has been
    // delivered.
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint centre = target->rect().center();
    // As in a real drag, the enter comes before the drop. sendEvent delivers at once and does not
    // take ownership, so the events can live on the stack and their accepted state is final on
    // return.
    QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
  }
};

TEST_F(DocumentCommandsTest, AskSaveAnswers) {
  // One answer to the save question, what AskSave returns for it, and whether the edit reached the
  // file.
  struct Case {
    int answer;
    int result;
    bool saved;
  };
  for (const Case c :
       {Case{IdYes, IdYes, true}, Case{IdNo, IdNo, false}, Case{IdCancel, IdCancel, false}}) {
    SCOPED_TRACE(c.answer);
    // Each round writes the file anew. Otherwise the "edit one" saved in the Yes round would still
    // be there when the No round checks that nothing was written.
    const std::string name = WriteNotebook("a.qel", kTwoPages);
    Open(name);
    Type("edit ");
    prompts.AnswerMessage(c.answer);
    EXPECT_EQ(form->AskSave(), c.result);
    ASSERT_FALSE(prompts.messages.empty());
    const RecordedMessage& asked = prompts.messages.back();
    EXPECT_EQ(asked.text, SaveQuestion());
    EXPECT_EQ(asked.icon, MsgIcon::Question);
    EXPECT_EQ(asked.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(asked.defaultButton, IdYes);
    EXPECT_EQ(prompts.sounds.back(), Sound::Question);
    EXPECT_EQ(ReadFile(name).find("edit one") != std::string::npos, c.saved);
    // No does not drop the edit by itself: after No, as after Cancel, the notebook is still
    // modified. Discarding is left to the command that goes on.
    EXPECT_EQ(form->NotebookShown().Modified(), !c.saved);
  }
}

TEST_F(DocumentCommandsTest, AskSaveWithoutChangesGoesOnSilently) {
  Open(WriteNotebook("a.qel", kTwoPages));
  // With nothing to save the result is the same as for the answer No, so a caller needs no case of
  // its own to go on.
  EXPECT_EQ(form->AskSave(), IdNo);
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_TRUE(prompts.sounds.empty());
}

TEST_F(DocumentCommandsTest, NewAfterNoGivesOneEmptyUntitledPage) {
  Open(WriteNotebook("a.qel", kTwoPages));
  form->BtnForwardClick();
  Type("edit ");

  // Cancel comes first: the page shown and the edit must outlive it, and the same edit then raises
  // the question again for the No below.
  prompts.AnswerMessage(IdCancel);
  form->mnuNewClick();
  EXPECT_EQ(form->Pages().Count(), 2);
  EXPECT_EQ(ShownID(), 2);
  EXPECT_TRUE(form->NotebookShown().Modified());

  prompts.AnswerMessage(IdNo);
  form->mnuNewClick();
  ASSERT_EQ(form->Pages().Count(), 1);
  EXPECT_EQ(ShownID(), 1);
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "");
  EXPECT_EQ(Control<ByteLineEdit>(*form, "TitleEdit")->Text(), "");
  EXPECT_EQ(Caption(), QEL_SJIS("QEL -[ 無題 ]"));
  EXPECT_TRUE(form->NotebookShown().Untitled());
  EXPECT_FALSE(form->NotebookShown().Modified());
  EXPECT_EQ(form->NotebookShown().FileName(), "");
  EXPECT_EQ(form->Pages().FileName, "");
  // The one entry comes from the forward step. A new notebook adds none, unlike an open:
  // OpenThenReturn makes the same step, opens a file and counts 2.
  EXPECT_EQ(HistoryCount(), 1);
}

TEST_F(DocumentCommandsTest, YesOnAnUntitledNotebookAsksForAName) {
  Type("draft");
  prompts.AnswerMessage(IdYes);
  // nullopt stands for a cancelled dialog. Without a name the save fails, so the new notebook must
  // not replace the draft.
  prompts.AnswerSave(std::nullopt);
  form->mnuNewClick();
  ASSERT_EQ(prompts.saveDialogs.size(), 1u);
  EXPECT_EQ(prompts.saveDialogs[0].filter, QEL_SJIS("データファール|*.qel|全てのファイル|*.*"));
  EXPECT_EQ(prompts.saveDialogs[0].defaultExt, "qel");
  EXPECT_TRUE(prompts.saveDialogs[0].overwritePrompt);
  EXPECT_EQ(prompts.saveDialogs[0].folder, "");  // no notebook folder yet: the last one used
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "draft");
  EXPECT_TRUE(form->NotebookShown().Modified());
  EXPECT_TRUE(form->NotebookShown().Untitled());

  const std::string name = dir.File("draft.qel");
  prompts.AnswerMessage(IdYes);
  prompts.AnswerSave(name);
  // The open itself is cancelled after the save went through: the save stands, and the notebook
  // keeps its new name.
  prompts.AnswerOpen(std::nullopt);
  form->mnuOpenClick();
  // The memo held "draft" without a line end; the file has "draft\r\n", since a page's text is
  // written with its last line closed.
  EXPECT_EQ(ReadFile(name), NotebookBytes({{1, "", "draft\r\n"}}));
  EXPECT_EQ(Caption(), "QEL -[" + name + "]");
  EXPECT_FALSE(form->NotebookShown().Untitled());
  EXPECT_FALSE(form->NotebookShown().Modified());
}

TEST_F(DocumentCommandsTest, SaveOnAnUntitledNotebookIsSaveAs) {
  Type("draft");
  prompts.AnswerSave(std::nullopt);
  form->mnuSaveClick();
  // The cancelled dialog must leave no file at all in the folder.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_TRUE(form->NotebookShown().Untitled());

  const std::string name = dir.File("new.qel");
  prompts.AnswerSave(name);
  form->mnuSaveClick();
  EXPECT_EQ(ReadFile(name), NotebookBytes({{1, "", "draft\r\n"}}));
  EXPECT_EQ(Caption(), "QEL -[" + name + "]");
  EXPECT_EQ(form->NotebookShown().FileName(), name);
  EXPECT_FALSE(form->NotebookShown().Untitled());
  EXPECT_FALSE(form->NotebookShown().Modified());
}

TEST_F(DocumentCommandsTest, SaveRewritesACleanNotebookAndSaveAsWritesANewOne) {
  const std::string name = WriteNotebook("a.qel", kTwoPages);
  Open(name);
  // The notebook has no edits, yet the save must still write, and it must ask first because the
  // file is no longer the version that was read.
  WriteFile(name, "changed behind our back");
  prompts.AnswerMessage(IdYes);  // overwrite the other version
  form->mnuSaveClick();
  EXPECT_EQ(ReadFile(name), NotebookBytes(kTwoPages));
  form->mnuSaveClick();
  // Still the one question from the first save: the version on disk is now the notebook's own, so
  // the second save has nothing to ask.
  EXPECT_EQ(prompts.messages.size(), 1u);

  const std::string copy = dir.File("copy.qel");
  prompts.AnswerSave(copy);
  form->mnuSaveAsClick();
  EXPECT_EQ(ReadFile(copy), NotebookBytes(kTwoPages));
  EXPECT_EQ(form->NotebookShown().FileName(), copy);
  EXPECT_EQ(form->Pages().FileName, copy);
}

// A copy's links to itself by the old name would lead back into the old file.
TEST_F(DocumentCommandsTest, SaveAsOffersToRewriteTheLinksToItself) {
  // Two links count as links to itself: <A.QEL*2>, matched whatever its case, and <a.qel*1>. <*2>
  // names no file and so stays right in any copy, and <B.QEL*1> leads to another notebook.
  const std::vector<PageSpec> pages = {{1, "A", "<A.QEL*2> <*2> <B.QEL*1>\r\n"},
                                       {2, "B", "back <a.qel*1>\r\n"}};
  for (const int answer : {IdNo, IdYes}) {
    const std::string name = WriteNotebook("a.qel", pages);
    Open(name);
    // The mixed case shows how a new name is put in: a link written in capitals stays in capitals,
    // <YES.QEL*2>, while the one in small letters takes the name as it is, <Yes.qel*1>.
    const std::string copy = dir.File(answer == IdYes ? "Yes.qel" : "no.qel");
    // Cleared in each round, so that messages[0] is this round's question.
    prompts.messages.clear();
    prompts.AnswerSave(copy);
    prompts.AnswerMessage(answer);
    form->mnuSaveAsClick();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              QEL_SJIS("元の名前でこのノートを指すリンクが 2 個あります。") + "\r\n" +
                  QEL_SJIS("新しい名前に書き換えますか?"));
    EXPECT_EQ(prompts.messages[0].defaultButton, IdYes);
    EXPECT_EQ(ReadFile(copy), NotebookBytes(pages));  // the copy was saved as it was
    // A reference to the live list: the checks after the undo and the redo below see the changed
    // pages through it.
    const CardList& shown = form->Pages();
    if (answer == IdYes) {
      EXPECT_EQ(shown.Items(0).Text, "<YES.QEL*2> <*2> <B.QEL*1>\r\n");
      EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), shown.Items(0).Text);
      EXPECT_EQ(shown.Items(1).Text, "back <Yes.qel*1>\r\n");
      EXPECT_TRUE(form->NotebookShown().Modified());
      // The rewrite of both pages is one step.
      form->mnuUndoClick();
      EXPECT_EQ(shown.Items(0).Text, pages[0].text);
      EXPECT_EQ(shown.Items(1).Text, pages[1].text);
      // One undo took back both pages and nothing is left to undo, so the save as put no further
      // step on the stack.
      EXPECT_FALSE(form->NotebookShown().CanUndo());
      form->mnuRedoClick();
      EXPECT_EQ(shown.Items(1).Text, "back <Yes.qel*1>\r\n");
    } else {
      EXPECT_EQ(shown.Items(0).Text, pages[0].text);
      EXPECT_FALSE(form->NotebookShown().Modified());
    }
  }
  // Saved again under its own name, nothing is asked.
  prompts.messages.clear();
  form->mnuSaveClick();
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(DocumentCommandsTest, OpenThenReturn) {
  const std::string a = WriteNotebook("a.qel", kTwoPages);
  // The single page has ID 5, so ShownID() tells it apart from any page of a.qel.
  const std::string b = WriteNotebook("b.qel", {{5, "B5", "bee\r\n"}});
  Open(a);
  form->BtnForwardClick();
  // A caret away from the start, so that the return can be seen to bring back the place in the
  // page as well as the page.
  Control<ByteMemo>(*form, "MainMemo")->SetSelection(2, 0);

  prompts.AnswerOpen(b);
  form->mnuOpenClick();
  ASSERT_EQ(prompts.openDialogs.size(), 1u);
  EXPECT_EQ(prompts.openDialogs[0].filter, QEL_SJIS("データファイル|*.qel|全てのファイル|*.*"));
  EXPECT_EQ(prompts.openDialogs[0].defaultExt, "");      // a typed name is opened as it stands
  EXPECT_EQ(prompts.openDialogs[0].folder, dir.path());  // the open notebook's folder
  EXPECT_EQ(Caption(), "QEL -[" + b + "]");
  EXPECT_EQ(ShownID(), 5);
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "bee\r\n");
  // One entry for the forward step and one for the open. The return below uses up the second and
  // leaves the first.
  EXPECT_EQ(HistoryCount(), 2);

  form->BtnReturnClick();
  EXPECT_EQ(Caption(), "QEL -[" + a + "]");
  EXPECT_EQ(ShownID(), 2);
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->SelStart(), 2);
  EXPECT_EQ(HistoryCount(), 1);
}

TEST_F(DocumentCommandsTest, OpenWithNoThenCancelledDialogKeepsTheChanges) {
  Open(WriteNotebook("a.qel", kTwoPages));
  Type("edit ");
  // No lets the open go on to its dialog, but the edit is given up just when another notebook
  // takes its place. The dialog is cancelled, so it stays.
  prompts.AnswerMessage(IdNo);
  prompts.AnswerOpen(std::nullopt);
  form->mnuOpenClick();
  EXPECT_TRUE(form->NotebookShown().Modified());
  EXPECT_EQ(form->Pages().Items(0).Text, "edit one\r\n");

  // The edit is still unsaved, so the next command has to ask again: the second message.
  prompts.AnswerMessage(IdCancel);
  form->mnuNewClick();
  EXPECT_EQ(prompts.messages.size(), 2u);
}

TEST_F(DocumentCommandsTest, AFileThatCannotBeOpenedLeavesTheNotebook) {
  const std::string a = WriteNotebook("a.qel", kTwoPages);
  WriteFile(dir.File("text.qel"), "hello\r\n");
  WriteFile(dir.File("version.qel"), "QEL@011\r\n");
  std::filesystem::create_directory(dir.File("folder.qel"));
  Open(a);
  form->BtnForwardClick();
  // A missing path, two files that are refused as notebooks, and a folder. All four get the same
  // warning and leave page, caption and history alone.
  for (const std::string& bad : {dir.File("missing.qel"), dir.File("text.qel"),
                                 dir.File("version.qel"), dir.File("folder.qel")}) {
    SCOPED_TRACE(bad);
    prompts.AnswerOpen(bad);
    prompts.AnswerMessage(IdOk);
    form->mnuOpenClick();
    const RecordedMessage& said = prompts.messages.back();
    EXPECT_EQ(said.text, CannotOpen(bad));
    EXPECT_EQ(said.icon, MsgIcon::Warning);
    EXPECT_EQ(said.buttons, MsgButtons::Ok);
    EXPECT_EQ(Caption(), "QEL -[" + a + "]");
    EXPECT_EQ(form->Pages().FileName, a);
    EXPECT_EQ(form->Pages().Count(), 2);
    EXPECT_EQ(ShownID(), 2);
    EXPECT_EQ(HistoryCount(), 1);
  }
  // A failed open must not leave the memo locked: typing still works and goes to the page that was
  // shown.
  EXPECT_FALSE(Control<ByteMemo>(*form, "MainMemo")->isReadOnly());
  Type("still ");
  form->StorePage();
  EXPECT_EQ(form->Pages().Items(1).Text, "still two\r\n");
}

TEST_F(DocumentCommandsTest, AnErrorPartWayThroughALoadChangesNothing) {
  const std::string a = WriteNotebook("a.qel", kTwoPages);
  const std::string bad = dir.File("bad.qel");
  // The first page reads well and the header after it does not, so the error strikes when part of
  // the file has already been taken in.
  WriteFile(bad, NotebookBytes({{1, "A", "one\r\n"}}) + "$Title@x@B@0\r\n");
  Open(a);
  form->BtnForwardClick();
  prompts.AnswerOpen(bad);
  // This error leaves the command as an exception, not as the warning for a file that cannot be
  // opened, so no message answer is queued.
  EXPECT_THROW(form->mnuOpenClick(), ConvertError);
  EXPECT_EQ(Caption(), "QEL -[" + a + "]");
  EXPECT_EQ(form->NotebookShown().FileName(), a);
  EXPECT_EQ(form->Pages().Count(), 2);
  EXPECT_EQ(ShownID(), 2);
  EXPECT_EQ(HistoryCount(), 1);
}

TEST_F(DocumentCommandsTest, AFailedSaveKeepsTheStateAndAbandonsTheCommand) {
  // Permission bits do not stop root; nobody may create a file in /proc.
  const std::string locked = geteuid() == 0 ? std::string("/proc") : dir.File("locked");
  if (geteuid() != 0) {
    std::filesystem::create_directory(locked);
    // Read and execute let the folder be listed and entered; without write, no file can be created
    // in it.
    std::filesystem::permissions(
        locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  }
  // The system tells root that /proc has no such entry.
  const std::string lockedReason =
      geteuid() == 0 ? QEL_SJIS("フォルダがありません") : QEL_SJIS("書き込む権限がありません");
  const std::pair<std::string, std::string> cases[] = {
      {locked + "/new.qel", lockedReason},
      {dir.File("missing/new.qel"), QEL_SJIS("フォルダがありません")},
  };
  for (const auto& [name, reason] : cases) {
    SCOPED_TRACE(name);
    // The failed save of the first round keeps its text, so the second round types into a memo
    // that already holds "draft ". The check below therefore looks for the text instead of
    // comparing the whole.
    Type("draft ");
    // Answers in the order the command asks: Yes to the save question, the name for the dialog,
    // then Ok to the warning that the save failed.
    prompts.AnswerMessage(IdYes);
    prompts.AnswerSave(name);
    prompts.AnswerMessage(IdOk);
    form->mnuNewClick();
    const RecordedMessage& said = prompts.messages.back();
    EXPECT_EQ(said.text, CannotSave(name, reason));
    EXPECT_EQ(said.icon, MsgIcon::Warning);
    EXPECT_TRUE(form->NotebookShown().Untitled());
    EXPECT_TRUE(form->NotebookShown().Modified());
    EXPECT_EQ(Caption(), QEL_SJIS("QEL -[ 無題 ]*"));
    EXPECT_NE(Control<ByteMemo>(*form, "MainMemo")->Text().find("draft "), std::string::npos);
  }
}

// The caption carries the unsaved mark exactly while something would be lost without a save.
TEST_F(DocumentCommandsTest, TheCaptionMarksUnsavedChanges) {
  const std::string a = WriteNotebook("a.qel", kTwoPages);
  Open(a);
  const std::string clean = "QEL -[" + a + "]";
  EXPECT_EQ(Caption(), clean);
  // Each change starts from a saved notebook, as every round ends with a save. A kind of change
  // that fails to set the mark is thus not hidden by the one before it.
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"typing", [&] { Type("x"); }},
      {"the title", [&] { QTest::keyClicks(Control<ByteLineEdit>(*form, "TitleEdit"), "t"); }},
      {"a move", [&] { form->MovePage(0, 1); }},
      {"a new page", [&] { form->mnuPageAddClick(); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_TRUE(form->isWindowModified());
    EXPECT_EQ(Caption(), clean + "*");
    form->mnuSaveClick();
    EXPECT_FALSE(form->isWindowModified());
    EXPECT_EQ(Caption(), clean);
  }
  // The mark also goes when the edit is discarded: the new notebook starts without it.
  Type("y");
  prompts.AnswerMessage(IdNo);
  form->mnuNewClick();
  EXPECT_EQ(Caption(), QEL_SJIS("QEL -[ 無題 ]"));
}

TEST_F(DocumentCommandsTest, DroppedFileBecomesALinkAtTheCaret) {
  const std::string memo = dir.File("memo.txt");
  const std::string folder = dir.File("folder");
  WriteFile(memo, "x");
  std::filesystem::create_directory(folder);
  Open(WriteNotebook("a.qel", kTwoPages));
  // "one" is selected, and the link with its line end takes its place: "one\r\n" becomes the link,
  // "\r\n", then the "\r\n" that ended the old line.
  Control<ByteMemo>(*form, "MainMemo")->SetSelection(0, 3);
  // The focus is in the title, to show that the link goes to the memo all the same and the focus
  // does not move.
  Control<ByteLineEdit>(*form, "TitleEdit")->setFocus();

  EXPECT_TRUE(Drop(Control<ByteMemo>(*form, "MainMemo")->viewport(), {memo}));
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "<" + memo + ">\r\n\r\n");
  EXPECT_TRUE(Control<ByteMemo>(*form, "MainMemo")->Modified());
  EXPECT_TRUE(Control<ByteLineEdit>(*form, "TitleEdit")->hasFocus());

  // Of three files only the first counts, wherever in the window they land.
  EXPECT_TRUE(Drop(Control<QPushButton>(*form, "BtnIndex"), {folder, dir.File("a.qel"), memo}));
  // The second link follows the first, as the caret was left after the line end put in with it.
  // The notebook a.qel, second among the files, is neither linked nor opened.
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(),
            "<" + memo + ">\r\n<" + folder + ">\r\n\r\n");
  EXPECT_EQ(Caption(), "QEL -[" + dir.File("a.qel") + "]*");
  EXPECT_EQ(HistoryCount(), 0);
}

TEST_F(DocumentCommandsTest, DroppedNotebookOpensAfterThePrompt) {
  const std::string a = WriteNotebook("a.qel", kTwoPages);
  // The extension is in mixed case: it must still be taken for a notebook and opened, not linked.
  const std::string memo = WriteNotebook("MEMO.Qel", {{3, "M", "memo\r\n"}});
  const std::string text = dir.File("text.qel");
  WriteFile(text, "hello\r\n");
  Open(a);
  Type("edit ");

  prompts.AnswerMessage(IdCancel);
  // The drop counts as accepted even though the user then cancels: taking the files and opening
  // them are separate matters.
  EXPECT_TRUE(Drop(Control<ByteLineEdit>(*form, "TitleEdit"), {memo}));
  EXPECT_EQ(Caption(), "QEL -[" + a + "]*");

  prompts.AnswerMessage(IdNo);
  // Two notebooks are dropped and the first is opened; a.qel, already open, is ignored.
  EXPECT_TRUE(Drop(Control<ByteMemo>(*form, "MainMemo")->viewport(), {memo, a}));
  EXPECT_EQ(Caption(), "QEL -[" + memo + "]");
  EXPECT_EQ(ShownID(), 3);
  EXPECT_EQ(HistoryCount(), 1);
  EXPECT_EQ(prompts.messages.size(), 2u);

  // The notebook now shown has no edits, so no save question comes first and the single answer
  // goes to the warning.
  prompts.AnswerMessage(IdOk);
  EXPECT_TRUE(Drop(Control<ByteMemo>(*form, "MainMemo")->viewport(), {text}));
  EXPECT_EQ(prompts.messages.back().text, CannotOpen(text));
  EXPECT_EQ(Caption(), "QEL -[" + memo + "]");
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "memo\r\n");
  EXPECT_EQ(HistoryCount(), 1);
}

TEST_F(DocumentCommandsTest, DroppedPathThatCp932CannotHoldIsRefusedWithAMessage) {
  Open(WriteNotebook("a.qel", kTwoPages));
  // The same character goes both ways a drop can take: as a link for .txt and as a notebook to
  // open for .qel. Each must end in an error message with the page untouched.
  for (const char* name : {"\U0001F600.txt", "\U0001F600.qel"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.File(name);
    WriteFile(path, "x");
    prompts.AnswerMessage(IdOk);
    EXPECT_TRUE(Drop(Control<ByteMemo>(*form, "MainMemo")->viewport(), {path}));
    EXPECT_EQ(prompts.messages.back().icon, MsgIcon::Error);
    EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "one\r\n");
    EXPECT_FALSE(Control<ByteMemo>(*form, "MainMemo")->Modified());
    EXPECT_EQ(Caption(), "QEL -[" + dir.File("a.qel") + "]");
  }
}

TEST_F(DocumentCommandsTest, DragsWithoutLocalFilesAreLeftToTheWidgets) {
  QMimeData mime;
  mime.setText(QStringLiteral("plain"));
  // The URL ends in .qel but is not a local file, so neither it nor the plain text may be taken as
  // a dropped notebook.
  mime.setUrls({QUrl(QStringLiteral("https://example.org/a.qel"))});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  // The handler is called directly to see its result: false means the event is not consumed and
  // goes on to the widget, which can then take the text itself.
  EXPECT_FALSE(form->AppMessage(Control<ByteMemo>(*form, "MainMemo")->viewport(), &enter));
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  EXPECT_FALSE(form->AppMessage(Control<ByteMemo>(*form, "MainMemo")->viewport(), &drop));
  EXPECT_TRUE(prompts.messages.empty());
}

}  // namespace
}  // namespace qel::test
