#include "settings/frm_setting.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>

#include "main/frm_main.h"
#include "main/japanese_font.h"
#include "platform/app_paths.h"
#include "platform/enter_clicks.h"
#include "platform/error_guard.h"
#include "platform/prompts.h"
#include "settings/file_association.h"

namespace qel {

TfrmSetting::TfrmSetting(TfrmMain& owner)
    : QDialog(&owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      owner_(owner) {
  setWindowTitle(QStringLiteral("設定"));
  setFixedSize(267, 154);
  setFont(JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));

  BtnOk = new QPushButton(QStringLiteral("OK"), this);
  BtnOk->setGeometry(44, 112, 81, 33);
  BtnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
  BtnCancel->setGeometry(142, 112, 81, 33);
  GroupBox1 = new QGroupBox(QStringLiteral("全般の設定"), this);
  GroupBox1->setGeometry(8, 8, 249, 97);
  // The fixed positions count on the caption standing on the frame line; Qt's style puts the
  // line below the caption, across the first check box.
  GroupBox1->setStyleSheet(QStringLiteral(
      "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
      "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
  // The program named as it is installed here; the whole path in the tip.
  const QString program =
      QFile::decodeName(ProgramToStart(QByteArray::fromStdString(ExecutablePath())));
  CheckExtend = new QCheckBox(
      QStringLiteral("QELの拡張子で%1が起動").arg(QFileInfo(program).fileName()), GroupBox1);
  CheckExtend->setToolTip(program);
  CheckExtend->setGeometry(8, 40, 233, 17);
  CheckPopup = new QCheckBox(QStringLiteral("右クリックはポップアップメニュー"), GroupBox1);
  CheckPopup->setGeometry(8, 16, 233, 17);
  BtnFont = new QPushButton(QStringLiteral("フォント"), GroupBox1);
  BtnFont->setGeometry(8, 64, 81, 25);

  // Neither button is a default one: Enter elsewhere presses nothing.
  for (QPushButton* button : {BtnOk, BtnCancel, BtnFont}) ClickOnEnter(*button);
  setTabOrder(BtnOk, BtnCancel);
  setTabOrder(BtnCancel, CheckExtend);
  setTabOrder(CheckExtend, CheckPopup);
  setTabOrder(CheckPopup, BtnFont);

  connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(BtnFont, &QPushButton::clicked, this, GuardedSlot(this, &TfrmSetting::BtnFontClick));
  // toggled fires also when the program sets the box: that is when the association is renewed.
  // A box left ticked after a failed write would make FileType true, and every later opening of
  // the dialog would fail the same way before the dialog shows; unticking also removes what
  // was written before the failure.
  connect(CheckExtend, &QCheckBox::toggled, this, [this](bool ticked) {
    checkExtendFailed_ = !Guarded([this] { CheckExtendClick(); });
    if (checkExtendFailed_ && ticked && isVisible()) CheckExtend->setChecked(false);
  });
}

void TfrmSetting::BtnFontClick() {
  // The dialog lists installed faces only: it opens on the face the stored name is drawn with,
  // and that face accepted unchanged keeps the font in use, name and all.
  const QFont current = owner_.EditorFont();
  QFont shown = current;
  shown.setFamilies({QFontInfo(current).family()});
  const std::optional<QFont> chosen = prompts().ChooseFont(this, shown);
  if (!chosen) return;
  if (chosen->family() == shown.family() && chosen->pointSizeF() == shown.pointSizeF() &&
      chosen->pixelSize() == shown.pixelSize() && chosen->bold() == shown.bold() &&
      chosen->italic() == shown.italic()) {
    return;
  }
  QFont font = *chosen;
  SetJapaneseFamily(font, chosen->family());
  owner_.SetEditorFont(font);
}

void TfrmSetting::CheckExtendClick() {
  const AssociationPlaces places = UserAssociationPlaces();
  if (CheckExtend->isChecked()) {
    WriteFileAssociation(places);
  } else {
    RemoveFileAssociation(places);
  }
  RefreshDesktopDatabases(places);
}

void TfrmSetting::reject() {
  // Setting the box back writes or removes the association again.
  if (CheckExtend->isChecked() != extendShown_) CheckExtend->setChecked(extendShown_);
  if (owner_.EditorFont() != fontShown_) owner_.SetEditorFont(fontShown_);
  QDialog::reject();
}

void TfrmSetting::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  extendShown_ = CheckExtend->isChecked();
  fontShown_ = owner_.EditorFont();
  if (const QScreen* display = screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(display->availableGeometry().center());
    move(frame.topLeft());
  }
}

}  // namespace qel
