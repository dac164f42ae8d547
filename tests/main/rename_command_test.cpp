/*
 * Runs the rename command on a notebook whose folder holds a second notebook linking to it and a
 * third that does not, then compares files, window, history and marks. A rename can ask three
 * things in turn: what to do with unsaved edits, the new name, and whether the previewed link
 * changes are accepted. The tests queue their answers in prompts before calling mnuRenameClick,
 * and leave out those for steps that must not come up.
 */
#include <filesystem>

#include "support/notebook_window.h"
#include "text/sjis_literal.h"

namespace qel::test {
namespace {

bool Exists(const std::string& name) { return std::filesystem::exists(name); }

// Links are matched without regard to case, and the new name follows the case of the link it
// replaces: <A.QEL*2> becomes <MOVED.QEL*2>, while <a.qel*2> in the neighbour becomes
// <moved.qel*2>.
const std::vector<PageSpec> kRenamed = {{1, "A", "<A.QEL*2>\r\n"}, {2, "B", "two\r\n"}};
const std::vector<PageSpec> kNeighbour = {{7, "N", "go\t<a.qel*2>\r\n"}};
const std::vector<PageSpec> kUnrelated = {{3, "C", "<c.qel*3>\r\n"}};

class RenameCommandTest : public NotebookWindowTest {
 protected:
  void SetUp() override {
    NotebookWindowTest::SetUp();
    a = WriteNotebook("a.qel", kRenamed);
    b = WriteNotebook("b.qel", kNeighbour);
    c = WriteNotebook("c.qel", kUnrelated);
    moved = dir.File("moved.qel");
    Open(a);
  }
  std::string a, b, c, moved;
};

TEST_F(RenameCommandTest, PreviewListsEveryChangeAndCancelChangesNothing) {
  prompts.AnswerSave(moved);
  prompts.AnswerChanges(false);
  form->mnuRenameClick();
  ASSERT_EQ(prompts.previews.size(), 1u);
  const std::vector<ChangeRow>& rows = prompts.previews[0].rows;
  // The loop below indexes expected by the number of rows, so a wrong count has to stop the test
  // here. Two is right: one link in a, one in b and none in c. Before and after hold the link
  // alone, without the "go" and tab that precede it in b.
  ASSERT_EQ(rows.size(), 2u);
  const struct {
    const char* notebook;
    const char* page;
    int line;
    const char* before;
    const char* after;
  } expected[] = {{"a.qel", "A", 1, "<A.QEL*2>", "<MOVED.QEL*2>"},
                  {"b.qel", "N", 1, "<a.qel*2>", "<moved.qel*2>"}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].notebook, expected[i].notebook);
    EXPECT_EQ(rows[i].page, expected[i].page);
    EXPECT_EQ(rows[i].line, expected[i].line);
    EXPECT_EQ(rows[i].before, expected[i].before);
    EXPECT_EQ(rows[i].after, expected[i].after);
  }
  EXPECT_EQ(ReadFile(a), NotebookBytes(kRenamed));
  EXPECT_EQ(ReadFile(b), NotebookBytes(kNeighbour));
  EXPECT_FALSE(Exists(moved));
  EXPECT_EQ(form->NotebookShown().FileName(), a);
  EXPECT_EQ(form->Pages().Items(0).Text, kRenamed[0].text);
}

TEST_F(RenameCommandTest, RenamesAndTheNeighboursLinksLeadToTheRenamedNotebook) {
  const std::string before = form->Pages().Items(0).Text;
  prompts.AnswerSave(moved);
  prompts.AnswerChanges(true);
  form->mnuRenameClick();
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_FALSE(Exists(a));
  EXPECT_EQ(ReadFile(moved), NotebookBytes({{1, "A", "<MOVED.QEL*2>\r\n"}, kRenamed[1]}));
  EXPECT_EQ(ReadFile(b), NotebookBytes({{7, "N", "go\t<moved.qel*2>\r\n"}}));
  EXPECT_EQ(ReadFile(c), NotebookBytes(kUnrelated));
  EXPECT_EQ(form->NotebookShown().FileName(), moved);
  EXPECT_FALSE(form->NotebookShown().Modified());
  EXPECT_EQ(Caption(), "QEL -[" + moved + "]");
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "<MOVED.QEL*2>\r\n");
  // Its own links rewritten are a step to undo.
  form->mnuUndoClick();
  EXPECT_EQ(form->Pages().Items(0).Text, before);
  EXPECT_TRUE(form->NotebookShown().Modified());
  prompts.AnswerMessage(IdNo);  // the undo left it modified

  Open(b);
  form->FollowLink("<moved.qel*2>");
  EXPECT_EQ(form->NotebookShown().FileName(), moved);
  EXPECT_EQ(ShownID(), 2);
}

// 戻る and the bookmarks lead into the renamed notebook, not to the old file.
TEST_F(RenameCommandTest, PlacesRecordedInItFollowTheNewName) {
  form->FollowLink("<*2>");
  form->mnuAddMarkClick();
  prompts.AnswerSave(moved);
  prompts.AnswerChanges(true);
  form->mnuRenameClick();
  Open(b);
  form->MarkItemClick(0);
  EXPECT_EQ(form->NotebookShown().FileName(), moved);
  EXPECT_EQ(ShownID(), 2);
  // The first step back undoes the jump made by the mark and the second the link followed before
  // the rename, so a history entry recorded under the old name has to resolve as well.
  form->BtnReturnClick();
  form->BtnReturnClick();
  EXPECT_EQ(form->NotebookShown().FileName(), moved);
  EXPECT_EQ(ShownID(), 1);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(RenameCommandTest, UnsavedChangesAreAskedAboutFirst) {
  Type("new ");
  prompts.AnswerMessage(IdCancel);
  // No name or preview answer is queued: cancelling the first question must end the command before
  // either is asked for.
  form->mnuRenameClick();
  EXPECT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(form->NotebookShown().Modified());

  // Saved first, then renamed with the change in it.
  prompts.AnswerMessage(IdYes);
  prompts.AnswerSave(moved);
  prompts.AnswerChanges(true);
  form->mnuRenameClick();
  EXPECT_EQ(ReadFile(moved), NotebookBytes({{1, "A", "new <MOVED.QEL*2>\r\n"}, kRenamed[1]}));
  EXPECT_FALSE(Exists(a));
}

TEST_F(RenameCommandTest, NoGivesTheChangesUpOnlyOnceANameIsChosen) {
  Type("lost ");
  prompts.AnswerMessage(IdNo);
  // The file dialog is cancelled after the No, so the typed text must not be dropped as soon as No
  // is given.
  prompts.AnswerSave(std::nullopt);
  form->mnuRenameClick();
  EXPECT_TRUE(form->NotebookShown().Modified());
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "lost <A.QEL*2>\r\n");

  prompts.AnswerMessage(IdNo);
  prompts.AnswerSave(moved);
  prompts.AnswerChanges(true);
  form->mnuRenameClick();
  // This time the No takes effect: the file is renamed with its saved text, without "lost ", and
  // the memo shows that text too.
  EXPECT_EQ(ReadFile(moved), NotebookBytes({{1, "A", "<MOVED.QEL*2>\r\n"}, kRenamed[1]}));
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "<MOVED.QEL*2>\r\n");
}

TEST_F(RenameCommandTest, WithoutLinksToChangeItRenamesWithoutAPreview) {
  const std::string lone = WriteNotebook("lone.qel", {{1, "L", "<c.qel*3>\r\n"}});
  Open(lone);
  prompts.AnswerSave(moved);
  form->mnuRenameClick();
  EXPECT_TRUE(prompts.previews.empty());
  EXPECT_FALSE(Exists(lone));
  EXPECT_EQ(ReadFile(moved), NotebookBytes({{1, "L", "<c.qel*3>\r\n"}}));
}

TEST_F(RenameCommandTest, AnUntitledNotebookIsSavedAs) {
  ShowPages({"<*1>\r\n"});
  prompts.AnswerSave(moved);
  form->mnuRenameClick();
  EXPECT_TRUE(prompts.previews.empty());
  EXPECT_TRUE(Exists(moved));
  EXPECT_EQ(form->NotebookShown().FileName(), moved);
}

// Another program spoils the neighbour while the preview stands: the rename stops there and says
// which files are new and which old.
class SpoilingPrompts : public ScriptedPrompts {
 public:
  std::string spoiled;
  bool ConfirmChanges(QWidget* owner, const std::string& caption,
                      const std::vector<ChangeRow>& rows) override {
    // The write comes after the rows were built from the good file and before the answer is
    // returned, so b is damaged between the preview and the rewriting.
    WriteFile(spoiled, "not a notebook");
    return ScriptedPrompts::ConfirmChanges(owner, caption, rows);
  }
};

TEST_F(RenameCommandTest, AStopPartWaySaysWhichFilesChanged) {
  SpoilingPrompts spoiling;
  spoiling.spoiled = b;
  spoiling.AnswerSave(moved);
  spoiling.AnswerChanges(true);
  spoiling.AnswerMessage(IdOk);
  form->mnuRenameClick();
  ASSERT_EQ(spoiling.messages.size(), 1u);
  const std::string& text = spoiling.messages[0].text;
  EXPECT_EQ(text.rfind(QEL_SJIS("名前の変更が途中で止まりました") + "\r\n" + b, 0), 0u);
  EXPECT_NE(text.find(QEL_SJIS("書き換えたファイル:") + "\r\n  " + moved), std::string::npos);
  // The new file is written before the neighbour and the old one is removed only after it, so a
  // stop at b leaves both a and moved on disk, with the window already showing moved.
  EXPECT_NE(text.find(QEL_SJIS("元のままのファイル:") + "\r\n  " + a + "\r\n  " + b),
            std::string::npos);
  EXPECT_EQ(ReadFile(a), NotebookBytes(kRenamed));
  EXPECT_EQ(ReadFile(b), "not a notebook");
  EXPECT_EQ(form->NotebookShown().FileName(), moved);
}

}  // namespace
}  // namespace qel::test
