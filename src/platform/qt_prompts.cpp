/*
 * Implements Prompts with Qt's dialogs and holds the pointer through which callers reach the
 * implementation in use. A message box goes through fixed mappings: MsgButtons to Qt's standard
 * buttons, the default id to one of them, and the clicked one back to a MsgResult. Both file
 * dialogs share RunFileDialog, which takes and returns CP932 text and keeps the last folder
 * between calls. Apart from PlaySound, a prompt blocks its caller until the dialog closes.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>

#include "platform/change_preview.h"
#include "platform/file_filter.h"
#include "platform/prompts.h"
#include "platform/qt_text.h"
#include "text/os_path.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

QMessageBox::Icon BoxIcon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Warning:
      return QMessageBox::Warning;
    case MsgIcon::Error:
      return QMessageBox::Critical;
    case MsgIcon::Information:
      return QMessageBox::Information;
    case MsgIcon::Question:
      return QMessageBox::Question;
    case MsgIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons BoxButtons(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
    case MsgButtons::SaveSaveAsCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::MergeSaveSaveAsCancel:
      // YesToAll serves only as a spare id for the merge choice; BoxButton, Answer and ShowMessage
      // must agree on it.
      return QMessageBox::YesToAll | QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::Ok:
      break;
  }
  return QMessageBox::Ok;
}

QMessageBox::StandardButton BoxButton(int id) {
  switch (id) {
    case IdYes:
      return QMessageBox::Yes;
    case IdNo:
      return QMessageBox::No;
    case IdCancel:
      return QMessageBox::Cancel;
    case IdMerge:
      return QMessageBox::YesToAll;
    default:
      return QMessageBox::Ok;
  }
}

int Answer(int clicked, MsgButtons buttons) {
  switch (clicked) {
    case QMessageBox::Yes:
      return IdYes;
    case QMessageBox::No:
      return IdNo;
    case QMessageBox::Ok:
      return IdOk;
    case QMessageBox::YesToAll:
      return IdMerge;
    default:
      // Whatever else exec gives, Cancel included, is IdOk for a box with only OK and IdCancel for
      // the others, YesNo too.
      return buttons == MsgButtons::Ok ? IdOk : IdCancel;
  }
}

std::optional<std::string> RunFileDialog(QWidget* owner, const FileDialogOptions& options,
                                         bool save) {
  // The folder the user last chose a file in, as the system's own dialogs remember it.
  static QString lastFolder;
  QFileDialog dialog(owner);
  // A folder given by the caller wins over the remembered one; with neither, Qt's own starting
  // folder stands.
  if (!options.folder.empty()) {
    dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(OsPath(options.folder))));
  } else if (!lastFolder.isEmpty()) {
    dialog.setDirectory(lastFolder);
  }
  dialog.setWindowTitle(ToQString(save ? QEL_SJIS("名前を付けて保存") : QEL_SJIS("開く")));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(QtNameFilters(options.filter));
  if (!options.defaultExt.empty()) dialog.setDefaultSuffix(ToQString(options.defaultExt));
  // The option is stated the other way round: Qt asks before overwriting unless it is set.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.overwritePrompt);
  // A cancelled dialog leaves here, before lastFolder is written, so only a confirmed choice moves
  // it.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  lastFolder = dialog.directory().absolutePath();
  // The folder is remembered before this conversion, so it stays even when CP932 cannot hold the
  // name and ConvertError is thrown.
  return NameFromOsPath(QFile::encodeName(dialog.selectedFiles().first()).toStdString());
}

class QtPrompts : public Prompts {
 public:
  int ShowMessage(QWidget* owner, const std::string& text, MsgIcon icon, MsgButtons buttons,
                  int defaultButton) override {
    QMessageBox box(BoxIcon(icon), QStringLiteral("QEL"), ToQString(text), BoxButtons(buttons),
                    owner);
    box.setDefaultButton(BoxButton(defaultButton));
    // Only captions and icons change; the button ids stay, so a click on the merge caption still
    // comes back as YesToAll and is answered as IdMerge, 100.
    if (buttons == MsgButtons::MergeSaveSaveAsCancel) {
      box.button(QMessageBox::YesToAll)->setText(QStringLiteral("取り込んで保存(&M)"));
      box.button(QMessageBox::YesToAll)->setIcon(QIcon());
    }
    if (buttons == MsgButtons::SaveSaveAsCancel || buttons == MsgButtons::MergeSaveSaveAsCancel) {
      // Without the yes and no icons, which would mislead on these captions.
      box.button(QMessageBox::Yes)->setText(QStringLiteral("上書き保存(&S)"));
      box.button(QMessageBox::Yes)->setIcon(QIcon());
      box.button(QMessageBox::No)->setText(QStringLiteral("名前を付けて保存(&A)..."));
      box.button(QMessageBox::No)->setIcon(QIcon());
    }
    // Closing the box activates its owner, which gives the focus to the owner's own first
    // control: the focus goes back to the control that had it, in whichever window.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const int answer = Answer(box.exec(), buttons);
    // The control may be destroyed or hidden while the box runs: the QPointer then reads as null,
    // and a hidden control is passed over.
    if (focus && focus->isVisible()) {
      focus->activateWindow();
      focus->setFocus(Qt::OtherFocusReason);
    }
    return answer;
  }

  std::optional<std::string> OpenFileName(QWidget* owner,
                                          const FileDialogOptions& options) override {
    return RunFileDialog(owner, options, false);
  }

  std::optional<std::string> SaveFileName(QWidget* owner,
                                          const FileDialogOptions& options) override {
    return RunFileDialog(owner, options, true);
  }

  bool ConfirmChanges(QWidget* owner, const std::string& caption,
                      const std::vector<ChangeRow>& rows) override {
    ChangePreview preview(owner, ToQString(caption), rows);
    return preview.exec() == QDialog::Accepted;
  }

  std::optional<QFont> ChooseFont(QWidget* owner, const QFont& initial) override {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, owner);
    // getFont returns a font even after a cancel, so only ok tells the two apart.
    if (!ok) return std::nullopt;
    return font;
  }

  // The desktop offers one sound; every kind of message gets it.
  void PlaySound(Sound) override { QApplication::beep(); }
};

QtPrompts qtPrompts;
Prompts* current = &qtPrompts;

}  // namespace

Prompts& prompts() { return *current; }

// current keeps the bare pointer until the next call, so a test has to pass nullptr before it
// destroys its own prompts.
void SetPrompts(Prompts* replacement) { current = replacement ? replacement : &qtPrompts; }

}  // namespace qel
