/*
 * Checks what saving does when the notebook's file has been changed, replaced or removed since it
 * was opened. Tests that loop over Writers() let EditThenChange open a new a.qel, type into it and
 * have the writer alter the file, then queue an answer and save. IdMerge takes the other changes
 * in, IdYes overwrites, IdNo saves under another name and IdCancel stops. Recorded messages pile
 * up over the rounds, so the loops look at the last one or at the total.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "support/notebook_window.h"
#include "text/sjis_literal.h"

namespace qel::test {
namespace {

const std::vector<PageSpec> kPages = {{1, "A", "one\r\n"}, {2, "B", "two\r\n"}};
// What the file holds after a writer that leaves one in place: one page fewer and other text, so
// these bytes cannot be mistaken for kPages or Mine().
const std::vector<PageSpec> kTheirs = {{1, "A", "theirs\r\n"}};

std::string ChangedQuestion(const std::string& name) {
  return QEL_SJIS("ファイルがほかで変更されています") + "\r\n" + name + "\r\n" +
         QEL_SJIS("取り込んで保存すると、ほかでの変更とこちらの変更を合わせて保存します") + "\r\n" +
         QEL_SJIS("上書き保存すると、ほかでの変更は失われます");
}

std::string DeletedQuestion(const std::string& name) {
  return QEL_SJIS("ファイルが削除されたか、名前が変わっています") + "\r\n" + name + "\r\n" +
         QEL_SJIS("上書き保存すると、この名前で作り直します");
}

class SaveCheckTest : public NotebookWindowTest {
 protected:
  // The second writers a test can make; each leaves the file as expectedOnDisk says.
  struct Writer {
    const char* name;
    std::function<void(const std::string& path)> write;
    bool deletes = false;
  };
  std::vector<Writer> Writers() {
    return {
        {"another page list saves",
         [](const std::string& path) {
           // Goes through the program's own load and save, and cuts the list down to page 1 so
           // that the file ends up equal to kTheirs.
           CardList other;
           ASSERT_EQ(other.LoadFromFile(path), 0);
           other.Items(0).Text = "theirs\r\n";
           while (other.Count() > 1) other.RemoveCard(1);
           ASSERT_EQ(other.SaveToFile(path), 0);
         }},
        {"raw write", [](const std::string& path) { WriteFile(path, NotebookBytes(kTheirs)); }},
        {"rename over the file",
         [this](const std::string& path) {
           const std::string temp = dir.File("sync.tmp");
           WriteFile(temp, NotebookBytes(kTheirs));
           ASSERT_EQ(std::rename(temp.c_str(), path.c_str()), 0);
         }},
        {"deleted", [](const std::string& path) { ::unlink(path.c_str()); }, true},
        {"renamed away",
         [this](const std::string& path) {
           ASSERT_EQ(std::rename(path.c_str(), dir.File("moved.qel").c_str()), 0);
         },
         true},
    };
  }

  // Opens a.qel, types into its first page and lets writer change the file.
  std::string EditThenChange(const Writer& writer) {
    ::unlink(dir.File("moved.qel").c_str());
    // Written again for each round, because the writer of the round before has changed, replaced
    // or removed a.qel.
    const std::string name = WriteNotebook("a.qel", kPages);
    Open(name);
    Type("mine ");
    writer.write(name);
    return name;
  }

  std::string Mine() const {
    return NotebookBytes({{1, "A", "mine one\r\n"}, {2, "B", "two\r\n"}});
  }
};

TEST_F(SaveCheckTest, OwnSavesNeverAsk) {
  const std::string name = WriteNotebook("a.qel", kPages);
  Open(name);
  for (int i = 0; i < 3; ++i) {
    Type("x");
    form->mnuSaveClick();
  }
  Type("y");
  prompts.AnswerMessage(IdYes);  // the save prompt of New
  form->mnuNewClick();
  Open(name);
  Type("z");
  prompts.AnswerSave(name);  // Save As onto the same name
  form->mnuSaveAsClick();
  // Touched only, and written back with the same bytes: nothing to ask either.
  const timespec times[2] = {{1000, 0}, {1000, 0}};
  // Sets the modification time back without touching the content, so a check by time alone would
  // ask here.
  ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
  form->mnuSaveClick();
  const std::string bytes = ReadFile(name);
  WriteFile(dir.File("same.tmp"), bytes);
  ASSERT_EQ(std::rename(dir.File("same.tmp").c_str(), name.c_str()), 0);
  form->mnuSaveClick();
  // The one message allowed is the save prompt of New; a question about the file would make it
  // two. In the text below, the caret moves on while the notebook stays open, giving xxxy before
  // "one"; after reopening it is at the start again, so z lands in front.
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(ReadFile(name), NotebookBytes({{1, "A", "zxxxyone\r\n"}, {2, "B", "two\r\n"}}));
}

TEST_F(SaveCheckTest, CancelWritesNothingAndKeepsTheEdits) {
  for (const Writer& writer : Writers()) {
    SCOPED_TRACE(writer.name);
    const std::string name = EditThenChange(writer);
    prompts.AnswerMessage(IdCancel);
    form->mnuSaveClick();
    const RecordedMessage& asked = prompts.messages.back();
    EXPECT_EQ(asked.text, writer.deletes ? DeletedQuestion(name) : ChangedQuestion(name));
    // Taking the other version in is offered, first, for a file that is there.
    EXPECT_EQ(asked.buttons,
              writer.deletes ? MsgButtons::SaveSaveAsCancel : MsgButtons::MergeSaveSaveAsCancel);
    // The default is a choice that loses neither side: merging if the file exists, and otherwise
    // IdNo, which saves under another name.
    EXPECT_EQ(asked.defaultButton, writer.deletes ? IdNo : IdMerge);
    EXPECT_EQ(asked.icon, MsgIcon::Warning);
    EXPECT_EQ(prompts.sounds.back(), Sound::Question);
    if (writer.deletes) {
      EXPECT_FALSE(std::filesystem::exists(name));
    } else {
      EXPECT_EQ(ReadFile(name), NotebookBytes(kTheirs));
    }
    EXPECT_TRUE(State(*form).Notebook().Modified());
    EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "mine one\r\n");
  }
}

TEST_F(SaveCheckTest, MergeThenSaveWritesBothSidesChanges) {
  const std::string name = WriteNotebook("a.qel", kPages);
  Open(name);
  Type("mine ");
  // Each side changes a different page and the file also gains page 3, so the two combine without
  // a conflict: page 1 comes from the window, pages 2 and 3 from the file.
  WriteFile(name, NotebookBytes({{1, "A", "one\r\n"}, {2, "B", "two!\r\n"}, {3, "C", "new\r\n"}}));
  prompts.AnswerMessage(IdMerge);
  form->mnuSaveClick();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(ReadFile(name),
            NotebookBytes({{1, "A", "mine one\r\n"}, {2, "B", "two!\r\n"}, {3, "C", "new\r\n"}}));
  EXPECT_FALSE(State(*form).Notebook().Modified());
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "mine one\r\n");
  form->mnuSaveClick();  // the file is now what QEL wrote
  EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(SaveCheckTest, OverwriteWritesAndAsksNoMoreForThatVersion) {
  for (const Writer& writer : Writers()) {
    SCOPED_TRACE(writer.name);
    const std::string name = EditThenChange(writer);
    prompts.AnswerMessage(IdYes);
    form->mnuSaveClick();
    EXPECT_EQ(ReadFile(name), Mine());
    EXPECT_FALSE(State(*form).Notebook().Modified());
    form->mnuSaveClick();  // no question: the file is now what QEL wrote
  }
  // One question for each writer, five in all; had the second save asked again, the count would be
  // higher.
  EXPECT_EQ(prompts.messages.size(), Writers().size());
}

TEST_F(SaveCheckTest, SaveUnderAnotherNameLeavesTheOtherVersion) {
  for (const Writer& writer : Writers()) {
    SCOPED_TRACE(writer.name);
    const std::string name = EditThenChange(writer);
    const std::string other = dir.File("mine.qel");
    prompts.AnswerMessage(IdNo);
    prompts.AnswerSave(other);
    form->mnuSaveClick();
    EXPECT_EQ(ReadFile(other), Mine());
    if (!writer.deletes) {
      EXPECT_EQ(ReadFile(name), NotebookBytes(kTheirs));
    }
    EXPECT_EQ(State(*form).Notebook().FileName(), other);
    EXPECT_FALSE(State(*form).Notebook().Modified());
    // Cancelling the Save dialog writes nothing.
    const std::string again = EditThenChange(writer);
    prompts.AnswerMessage(IdNo);
    // No only leads to the file dialog; cancelling that must leave the edits and the old name in
    // place, although the question itself was answered.
    prompts.AnswerSave(std::nullopt);
    form->mnuSaveClick();
    EXPECT_TRUE(State(*form).Notebook().Modified());
    EXPECT_EQ(State(*form).Notebook().FileName(), again);
  }
}

TEST_F(SaveCheckTest, CancelInTheSavePromptAbandonsTheCommand) {
  const std::string name = EditThenChange(Writers().front());
  // Two boxes come up in a row: Yes starts a save, which then finds the changed file. Cancel there
  // has to stop New as well, or the edits would be dropped unsaved.
  prompts.AnswerMessage(IdYes);     // save the changes?
  prompts.AnswerMessage(IdCancel);  // the file changed elsewhere
  form->mnuNewClick();
  EXPECT_EQ(State(*form).Notebook().FileName(), name);
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "mine one\r\n");
  EXPECT_EQ(ReadFile(name), NotebookBytes(kTheirs));
  prompts.AnswerMessage(IdNo);  // going on without saving asks nothing more
  form->mnuNewClick();
  EXPECT_TRUE(State(*form).Notebook().Untitled());
}

}  // namespace
}  // namespace qel::test
