#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QUrl>
#include <exception>

#include "main/frm_main.h"
#include "main/save_check.h"
#include "main/save_dialog.h"
#include "model/history_list.h"
#include "notebook/background_load.h"
#include "notebook/link_rewrite.h"
#include "notebook/notebook.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "platform/error_guard.h"
#include "platform/hourglass.h"
#include "platform/memo_links.h"
#include "platform/prompts.h"
#include "platform/qt_text.h"
#include "text/link_target.h"
#include "text/os_path.h"
#include "text/path_rules.h"
#include "text/sjis_literal.h"

namespace qel {

namespace {

// The dialogs start in the folder of the open notebook, where its neighbours are.
FileDialogOptions OpenDialogOptions(const std::string& currentFileName) {
  // No default extension: a name typed without one is opened as it stands.
  return {QEL_SJIS("データファイル|*.qel|全てのファイル|*.*"), "", false,
          DirectoryOf(currentFileName)};
}

void ShowCaption(TfrmMain& form, const std::string& suffix) {
  // The desktop shows the placeholder as a mark while there are unsaved changes.
  form.setWindowTitle(ToQString("QEL -[" + suffix + "]") + QStringLiteral("[*]"));
}

void WarnWithName(TfrmMain& form, const std::string& message, const std::string& fileName) {
  prompts().ShowMessage(&form, message + "\r\n" + fileName, MsgIcon::Warning, MsgButtons::Ok, IdOk);
}

// The first local file of a drag, as an OS path; empty when it carries none.
std::string FirstLocalFile(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls()) return {};
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) return QFile::encodeName(url.toLocalFile()).toStdString();
  }
  return {};
}

bool BelongsTo(QObject* target, const TfrmMain& form) {
  const auto* widget = qobject_cast<QWidget*>(target);
  return widget != nullptr && widget->window() == &form;
}

}  // namespace

// The save dialog has always named the type "データファール", and users know it by that name.
FileDialogOptions SaveDialogOptions(const std::string& currentFileName) {
  return {QEL_SJIS("データファール|*.qel|全てのファイル|*.*"), "qel", true,
          DirectoryOf(currentFileName)};
}

void TfrmMain::OpenRecordingPlace(const std::string& fileName) {
  const History left = CurrentPlace();
  if (OpenFile(fileName) && ShowPage(0, false)) RecordPlaceLeft(left);
}

bool TfrmMain::SwitchForRestore(const std::string& fileName) {
  if (AskSave() == IdCancel) return false;
  if (fileName.empty()) {
    mnuNewClick();
  } else if (OpenFile(fileName)) {
    ShowPage(0, false);
  }
  return true;
}

bool TfrmMain::OpenFile(const std::string& FileName) {
  const bool replacesUntitled = notebook_->Untitled();
  int result = 0;
  {
    HourGlass hourglass;
    result = background_->Open(FileName);
  }
  if (StatusBar->currentMessage() == FirstPartWaitText()) StatusBar->clearMessage();
  if (result == BackgroundLoad::kGivenUp) {
    StatusBar->showMessage(QStringLiteral("読み込みを中止しました"), kGivenUpNoticeMs);
    return false;
  }
  if (result != 0) {
    WarnWithName(*this, QEL_SJIS("ファイルを開けません"), FileName);
    return false;
  }
  ShowCaption(*this, notebook_->FileName());
  RememberRecentFile(notebook_->FileName());
  ShowModifiedMark();
  // Page IDs start over in another notebook.
  MainMemo->ForgetKeptTexts();
  if (replacesUntitled) ForgetUntitledPlaces();
  return true;
}

bool TfrmMain::AwaitAllPages() {
  if (!notebook_->Loading()) return true;
  HourGlass hourglass;
  ShowLoadProgress(background_->Percent());
  return background_->Await();
}

QString TfrmMain::FirstPartWaitText() { return QStringLiteral("読み込み中… Esc キーで中止します"); }

void TfrmMain::ShowLoadProgress(int percent) {
  StatusBar->showMessage(QStringLiteral("読み込み中… %1%").arg(percent));
}

void TfrmMain::LoadFinished() {
  StatusBar->clearMessage();
  // The progress took the place of the notice of the page shown meanwhile.
  ShowReadOnlyNotice();
  MainMemoLinks->ForgetLinkEnds();
  StatusPanels[0]->setText(QStringLiteral("%1 : %2").arg(CurrentIndex + 1).arg(notebook_->Count()));
  const std::exception_ptr error = background_->TakeError();
  if (error == nullptr) return;
  // What was read stays as an untitled notebook; the file is left as it is.
  ShowCaption(*this, QEL_SJIS(" 無題 "));
  ShowModifiedMark();
  std::rethrow_exception(error);
}

bool TfrmMain::SaveFile(const std::string& FileName) {
  if (!AwaitAllPages()) return false;
  switch (CheckBeforeSave(this, *notebook_, FileName)) {
    case SaveDecision::Cancel:
      return false;
    case SaveDecision::SaveAs: {
      const auto chosen = prompts().SaveFileName(this, SaveDialogOptions(notebook_->FileName()));
      return chosen && SaveFile(*chosen);
    }
    case SaveDecision::MergeThenWrite:
      if (!MergeDiskVersion()) return false;
      break;
    case SaveDecision::Write:
      break;
  }
  const bool namesUntitled = notebook_->Untitled();
  const std::string oldName = notebook_->FileName();
  int result = 0;
  {
    HourGlass hourglass;
    result = notebook_->SaveAs(FileName);
  }
  if (result != 0) {
    WarnWithName(*this, QEL_SJIS("ファイルを保存できません"),
                 FileName + "\r\n" + notebook_->SaveFailure());
    return false;
  }
  ShowCaption(*this, notebook_->FileName());
  RememberRecentFile(notebook_->FileName());
  ShowModifiedMark();
  // Relative links now start from the new name's folder.
  MainMemoLinks->ForgetLinkEnds();
  if (namesUntitled) NameUntitledPlaces(notebook_->FileName());
  if (!namesUntitled && !IsOpenNotebook(notebook_->FileName(), oldName))
    OfferSelfLinkRewrite(oldName);
  OfferToDeleteMergedCopies();
  return true;
}

// A copy saved under another name still links to itself by the old name: those links would lead
// back into the old file.
void TfrmMain::OfferSelfLinkRewrite(const std::string& oldName) {
  const std::string& newName = notebook_->FileName();
  const std::vector<LinkEdit> edits =
      PlanLinkRewrite(notebook_->Pages(), oldName, newName, oldName, newName);
  if (edits.empty()) return;
  prompts().PlaySound(Sound::Question);
  const std::string question = QEL_SJIS("元の名前でこのノートを指すリンクが ") +
                               std::to_string(edits.size()) + QEL_SJIS(" 個あります。") + "\r\n" +
                               QEL_SJIS("新しい名前に書き換えますか?");
  if (prompts().ShowMessage(this, question, MsgIcon::Question, MsgButtons::YesNo, IdYes) != IdYes)
    return;
  const int caret = MainMemo->SelStart();
  RewriteLinks(*notebook_, edits);
  DisplayPage();
  MainMemo->SetSelection(caret, 0);
}

bool TfrmMain::HasUnsavedEdits() const {
  return notebook_->Modified() || MainMemo->Modified() || TitleEdit->Modified();
}

int TfrmMain::AskSave() {
  StorePage();
  int answer = IdNo;
  if (notebook_->Modified()) {
    prompts().PlaySound(Sound::Question);
    answer = prompts().ShowMessage(
        this, QEL_SJIS("ファイルが変更されています") + "\r\n" + QEL_SJIS("保存しますか?"),
        MsgIcon::Question, MsgButtons::YesNoCancel, IdYes);
  }
  if (answer != IdYes) return answer == IdNo ? IdNo : IdCancel;
  std::string name = notebook_->FileName();
  if (notebook_->Untitled()) {
    const auto chosen = prompts().SaveFileName(this, SaveDialogOptions(name));
    if (!chosen) return IdCancel;
    name = *chosen;
  }
  return SaveFile(name) ? IdYes : IdCancel;
}

void TfrmMain::mnuNewClick() {
  if (AskSave() == IdCancel) return;
  if (notebook_->Untitled()) ForgetUntitledPlaces();
  notebook_->New();
  MainMemo->ForgetKeptTexts();
  // The ShowPage below must not write the old page's edits into the new one.
  MainMemo->SetModified(false);
  TitleEdit->SetModified(false);
  ShowCaption(*this, QEL_SJIS(" 無題 "));
  ShowPage(0, false);
}

void TfrmMain::mnuOpenClick() {
  if (AskSave() == IdCancel) return;
  const auto name = prompts().OpenFileName(this, OpenDialogOptions(notebook_->FileName()));
  if (!name) return;
  OpenRecordingPlace(*name);
}

void TfrmMain::mnuSaveClick() {
  StorePage();
  if (notebook_->Untitled()) {
    mnuSaveAsClick();
  } else {
    SaveFile(notebook_->FileName());
  }
}

void TfrmMain::mnuSaveAsClick() {
  StorePage();
  const auto name = prompts().SaveFileName(this, SaveDialogOptions(notebook_->FileName()));
  if (name) SaveFile(*name);
}

void TfrmMain::mnuExitClick() { close(); }

bool TfrmMain::AppMessage(QObject* target, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  if (!BelongsTo(target, *this)) return false;
  auto* drag = static_cast<QDropEvent*>(event);
  const std::string osPath = FirstLocalFile(drag->mimeData());
  if (osPath.empty()) return false;
  drag->setDropAction(Qt::CopyAction);
  drag->accept();
  if (type != QEvent::Drop) return true;
  // Guarded here, so that a drop that stopped with an error still counts as handled and the text
  // area never inserts the URL itself.
  Guarded([&] {
    const std::string path = NameFromOsPath(osPath);
    if (UpperExtension(path) != ".QEL") {
      MainMemo->ReplaceSelection("<" + path + ">\r\n");
      return;
    }
    if (AskSave() == IdCancel) return;
    OpenRecordingPlace(path);
  });
  return true;
}

}  // namespace qel
