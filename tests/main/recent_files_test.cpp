/*
 * Tests the recent files menu by opening and saving notebooks in a window and reading the menu
 * entries back. Answers to boxes and file dialogs are queued in prompts before the command that
 * needs them. Entries are triggered by position, so each test first builds up a known order,
 * newest first.
 */
#include <QAction>
#include <QMenu>
#include <filesystem>

#include "main/frm_main.h"
#include "platform/ini_file.h"
#include "support/notebook_window.h"
#include "text/sjis_literal.h"

namespace qel::test {
namespace {

class RecentFilesTest : public MainWindowTest {
 protected:
  std::vector<QString> Items() {
    std::vector<QString> items;
    for (QAction* item : Control<QMenu>(*form, "mnuRecent")->actions())
      items.push_back(item->text());
    return items;
  }
};

TEST_F(RecentFilesTest, OpenedAndSavedNotebooksComeFirstAndLastTheRun) {
  const std::string a = WriteNotebook("a.qel", {{1, "A", "a\r\n"}});
  const std::string b = WriteNotebook("b&c.qel", {{1, "B", "b\r\n"}});
  Window();
  EXPECT_FALSE(Control<QMenu>(*form, "mnuRecent")->isEnabled());
  Open(a);
  Open(b);
  Open(a);
  // Opening a, b, a leaves two entries, since a notebook opened again moves to the front instead
  // of being listed twice. The ampersand of b&c.qel is doubled because Qt takes a single one in a
  // menu text as the mark of a shortcut key.
  EXPECT_EQ(Items(), (std::vector<QString>{
                         QStringLiteral("&1 ") + QString::fromStdString(a),
                         QStringLiteral("&2 ") + QString::fromStdString(dir.File("b&&c.qel"))}));
  const std::string saved = dir.File("new.qel");
  prompts.AnswerSave(saved);
  form->mnuSaveAsClick();
  EXPECT_EQ(Items().front(), QStringLiteral("&1 ") + QString::fromStdString(saved));

  // Chosen from the menu, the notebook opens; Return comes back.
  Control<QAction>(*form, "RecentFile3")->trigger();
  EXPECT_EQ(Caption(), "QEL -[" + b + "]");
  EXPECT_EQ(HistoryCount(), 1);

  // Kept in the settings file in a section of its own, read at the next start.
  ASSERT_TRUE(form->close());
  const IniFile ini(SettingsPath());
  // The list was new, a, b when the third entry was triggered, so b moves ahead of new and a ends
  // up third.
  EXPECT_EQ(ini.ReadString("RecentFiles", "File1", ""), b);
  EXPECT_EQ(ini.ReadString("RecentFiles", "File2", ""), saved);
  NewWindow();
  EXPECT_EQ(Items().size(), 3u);
  EXPECT_TRUE(Control<QMenu>(*form, "mnuRecent")->isEnabled());
}

TEST_F(RecentFilesTest, ANotebookThatIsGoneIsSaidAndLeavesTheList) {
  const std::string a = WriteNotebook("a.qel", {{1, "A", "a\r\n"}});
  const std::string gone = WriteNotebook("gone.qel", {{1, "G", "g\r\n"}});
  Window();
  Open(gone);
  Open(a);
  std::filesystem::remove(gone);
  // The edit puts the star in the caption checked below: the failed open must leave this notebook
  // and its unsaved text in place.
  Type("edit");
  prompts.AnswerMessage(IdOk);
  Control<QAction>(*form, "RecentFile2")->trigger();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, QEL_SJIS("ファイルが見つかりません") + "\r\n" + gone +
                                          "\r\n" +
                                          QEL_SJIS("最近使ったファイルの一覧から外しました"));
  EXPECT_EQ(Caption(), "QEL -[" + a + "]*");
  EXPECT_EQ(Items(), (std::vector<QString>{QStringLiteral("&1 ") + QString::fromStdString(a)}));
}

}  // namespace
}  // namespace qel::test
