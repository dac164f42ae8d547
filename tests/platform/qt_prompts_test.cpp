/*
 * Drives the real Qt dialogs behind prompts() without a user. Each test queues a zero-delay timer
 * and then makes a blocking prompt call; the dialog's own event loop fires the timer, whose
 * callback finds the dialog as the active modal widget, copies what it shows into the test's
 * variables and answers it. The call then returns, and the checks compare its result with the
 * copied state. The timer therefore has to be queued before the prompt call.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "platform/prompts.h"
#include "support/scripted_prompts.h"
#include "support/temp_dir.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

struct SeenBox {
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Shows a message box with the Qt prompts, notes what it looks like and answers it with answer.
// The answer is given whatever the box looks like, so a wrong box fails the test, never hangs it.
int ShowAndAnswer(MsgIcon icon, MsgButtons buttons, int defaultButton, SeenBox& seen,
                  const std::function<void(QMessageBox*)>& answer) {
  test::ScriptedPrompts restoresTheScriptedOnesAfterwards;
  // This comes after the scripted prompts are constructed, because they put themselves in place
  // and would answer instead of Qt.
  SetPrompts(nullptr);
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen.caption = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    seen.defaultButton = box->standardButton(box->defaultButton());
    answer(box);
  });
  return prompts().ShowMessage(nullptr, QEL_SJIS("保存しますか?"), icon, buttons, defaultButton);
}

TEST(QtPromptsTest, MessageBoxHasCaptionIconButtonsAndDefault) {
  SeenBox seen;
  const int result = ShowAndAnswer(MsgIcon::Question, MsgButtons::YesNoCancel, IdNo, seen,
                                   [](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
  EXPECT_EQ(result, IdNo);
  EXPECT_EQ(seen.caption, QStringLiteral("QEL"));
  EXPECT_EQ(seen.text, QStringLiteral("保存しますか?"));
  EXPECT_EQ(seen.icon, QMessageBox::Question);
  EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(seen.defaultButton, QMessageBox::No);
}

TEST(QtPromptsTest, ClosingTheBoxAnswersCancelOrOk) {
  SeenBox seen;
  const auto close = [](QMessageBox* box) { box->close(); };
  // The default is Yes here, so IdCancel can only come from closing the box, not from the default
  // button.
  EXPECT_EQ(ShowAndAnswer(MsgIcon::Question, MsgButtons::YesNoCancel, IdYes, seen, close),
            IdCancel);
  // With OK as the sole button, closing counts as pressing it. This call overwrites seen, so the
  // two checks below describe the error box.
  EXPECT_EQ(ShowAndAnswer(MsgIcon::Error, MsgButtons::Ok, IdOk, seen, close), IdOk);
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.buttons, QMessageBox::Ok);
}

// The box reuses the standard Yes and No buttons under other captions: Yes stands for saving over
// the file and gives IdYes, No for saving under a new name and gives IdNo. One round for each
// button checks that mapping.
TEST(QtPromptsTest, SaveQuestionOffersSaveSaveAsAndCancel) {
  for (const auto& [button, answer] :
       {std::pair{QMessageBox::Yes, IdYes}, std::pair{QMessageBox::No, IdNo},
        std::pair{QMessageBox::Cancel, IdCancel}}) {
    SeenBox seen;
    QStringList captions;
    const int result = ShowAndAnswer(MsgIcon::Warning, MsgButtons::SaveSaveAsCancel, IdNo, seen,
                                     [&](QMessageBox* box) {
                                       for (auto b : {QMessageBox::Yes, QMessageBox::No})
                                         captions << box->button(b)->text();
                                       box->button(button)->click();
                                     });
    EXPECT_EQ(result, answer);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("上書き保存(&S)"),
                                     QStringLiteral("名前を付けて保存(&A)...")}));
    EXPECT_EQ(seen.defaultButton, QMessageBox::No);
  }
}

TEST(QtPromptsTest, SaveDialogUsesFilterAndDefaultExtension) {
  test::TempDir dir;
  test::ScriptedPrompts restoresTheScriptedOnesAfterwards;
  SetPrompts(nullptr);
  QStringList filters;
  QString suffix;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    filters = dialog->nameFilters();
    suffix = dialog->defaultSuffix();
    // The name goes in without an extension, so that the default suffix has to turn note into
    // note.qel.
    dialog->selectFile(QString::fromStdString(dir.File("note")));
    // accept is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  FileDialogOptions options;
  options.filter = QEL_SJIS("データファール|*.qel|全てのファイル|*.*");
  options.defaultExt = "qel";
  options.overwritePrompt = true;
  const auto name = prompts().SaveFileName(nullptr, options);
  // The pattern is spelled with both cases of each letter, so NOTE.QEL matches as well, and *.*
  // becomes *, which also takes names without a dot.
  EXPECT_EQ(filters, QStringList({QStringLiteral("データファール (*.[qQ][eE][lL])"),
                                  QStringLiteral("全てのファイル (*)")}));
  EXPECT_EQ(suffix, QStringLiteral("qel"));
  EXPECT_EQ(name, dir.File("note.qel"));
}

TEST(QtPromptsTest, FileDialogStartsInTheGivenFolderOrWhereTheLastOneWasLeft) {
  test::TempDir first;
  test::TempDir second;
  test::ScriptedPrompts restoresTheScriptedOnesAfterwards;
  SetPrompts(nullptr);
  QString seen;
  const auto choose = [&](const std::string& file) {
    // file is copied because choose has returned by the time the timer fires; seen belongs to the
    // test and outlives the call.
    QTimer::singleShot(0, [&seen, file] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      // Read before selectFile, which takes the dialog to the folder of the file.
      seen = dialog->directory().absolutePath();
      dialog->selectFile(QString::fromStdString(file));
      QMetaObject::invokeMethod(dialog, "accept");
    });
  };
  FileDialogOptions options;
  options.filter = "*.qel";
  options.folder = first.path();
  choose(second.File("a.qel"));
  prompts().SaveFileName(nullptr, options);
  EXPECT_EQ(seen, QString::fromStdString(first.path()));

  // With no folder given, the dialog opens in second, where a.qel was just chosen, and not in
  // first, where the earlier dialog began.
  options.folder.clear();
  choose(second.File("b.qel"));
  prompts().SaveFileName(nullptr, options);
  EXPECT_EQ(seen, QString::fromStdString(second.path()));
}

TEST(QtPromptsTest, ChangePreviewListsTheRowsAndAnswersOkOrCancel) {
  const std::vector<ChangeRow> rows = {{"a.qel", QEL_SJIS("目次"), 3, "<A.QEL*2>", "<B.QEL*2>"},
                                       {"c.qel", "C", 12, "<a.qel*1>", "<b.qel*1>"}};
  for (const char* button : {"BtnOK", "BtnCancel"}) {
    test::ScriptedPrompts restoresTheScriptedOnesAfterwards;
    SetPrompts(nullptr);
    QString caption;
    std::vector<QStringList> seen;
    QTimer::singleShot(0, [&] {
      QWidget* preview = QApplication::activeModalWidget();
      if (!preview) return;
      caption = preview->windowTitle();
      auto* list = preview->findChild<QTreeWidget*>(QStringLiteral("ChangeRows"));
      // A missing list leaves seen empty, which fails the comparison below rather than crashing
      // here.
      for (int row = 0; list && row < list->topLevelItemCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < list->columnCount(); ++column)
          texts << list->topLevelItem(row)->text(column);
        seen.push_back(texts);
      }
      auto* chosen = preview->findChild<QPushButton*>(QLatin1String(button));
      if (chosen) {
        chosen->click();
      } else {
        // Rejecting ends the modal call when the button is not found; otherwise the test would
        // wait for a user.
        QMetaObject::invokeMethod(preview, "reject");
      }
    });
    const bool ok = prompts().ConfirmChanges(nullptr, QEL_SJIS("ノートの名前を変更"), rows);
    EXPECT_EQ(ok, std::string(button) == "BtnOK");
    EXPECT_EQ(caption, QStringLiteral("ノートの名前を変更"));
    EXPECT_EQ(seen, (std::vector<QStringList>{
                        {"a.qel", QStringLiteral("目次"), "3", "<A.QEL*2>", "<B.QEL*2>"},
                        {"c.qel", "C", "12", "<a.qel*1>", "<b.qel*1>"}}));
  }
}

}  // namespace
}  // namespace qel
