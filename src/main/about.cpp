/*
 * Builds the about box and opens it as a modal dialog. The constructor leaves a placeholder in
 * Version, so mnuAboutClick replaces that text before exec, which returns only once the box is
 * closed. The box itself lives on the stack of that call, and its controls go with it as Qt
 * children.
 */
#include "main/about.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "main/frm_main.h"
#include "main/japanese_font.h"
#include "main/version.h"
#include "platform/prompts.h"

namespace qel {
namespace {

// The bounds are relative to parent, which also owns the label and deletes it.
QLabel* AddLabel(QWidget* parent, const QString& text, const QRect& bounds, const QFont& font) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(bounds);
  label->setFont(font);
  return label;
}

}  // namespace

TfrmAboutBox::TfrmAboutBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
  setFont(JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
  setFixedSize(304, 150);

  Panel1 = new QFrame(this);
  Panel1->setGeometry(8, 8, 289, 105);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  QFont titleFont;
  // Qt tries the families in this order, so the later ones serve where the first is not installed.
  titleFont.setFamilies({QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho"),
                         QStringLiteral("IPAMincho"), QStringLiteral("Noto Serif CJK JP")});
  titleFont.setPixelSize(21);
  titleFont.setBold(true);
  ProgramName = AddLabel(Panel1, QStringLiteral("QEL"), {32, 8, 225, 25}, titleFont);
  ProgramName->setAlignment(Qt::AlignCenter);

  const QFont textFont = JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 16);
  Version = AddLabel(Panel1, QStringLiteral("Version ---"), {56, 39, 193, 18}, textFont);
  Label1 = AddLabel(Panel1, QStringLiteral("1997/10/19"), {56, 62, 185, 19}, textFont);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setGeometry(102, 119, 91, 26);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Centres the box with its window frame on the whole primary screen, again at each show.
void TfrmAboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect bounds = frameGeometry();
    bounds.moveCenter(screen->geometry().center());
    move(bounds.topLeft());
  }
  OKButton->setFocus();
}

void TfrmMain::mnuAboutClick() {
  TfrmAboutBox frmAboutBox(this);
  // The number counts hundredths: 205 would read "Version 2.05".
  frmAboutBox.Version->setText(QStringLiteral("Version %1").arg(VersionNumber / 100.0, 0, 'f', 2));
  prompts().PlaySound(Sound::Asterisk);
  frmAboutBox.exec();
}

}  // namespace qel
