/*
 * Builds the Find dialog's widgets, links them and gives access to what the user chose. The
 * constructor creates the fields, nests them in layouts and then wires the signals: typing
 * switches the find-next button on or off, pressing it emits Find, and cancelling rejects the
 * dialog. Find carries no arguments, so its receiver reads the text and options through the
 * getters.
 */
#include "search/find_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "search/dialog_text_field.h"

namespace qel {

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("検索"));
  setModal(false);

  auto* label = new QLabel(QStringLiteral("検索する文字列(&N):"), this);
  FindEdit = NewDialogTextField(this);
  label->setBuddy(FindEdit);
  // Without the access key that the label carries in brackets.
  FindEdit->setAccessibleName(QStringLiteral("検索する文字列"));
  MatchCaseBox = new QCheckBox(QStringLiteral("大文字と小文字を区別する(&C)"), this);

  auto* direction = new QGroupBox(QStringLiteral("方向"), this);
  // Both radio buttons have the group box as parent, and Qt lets radio buttons of one parent
  // exclude each other; that is why SearchDown can ask DownButton alone.
  UpButton = new QRadioButton(QStringLiteral("上へ(&U)"), direction);
  DownButton = new QRadioButton(QStringLiteral("下へ(&D)"), direction);
  DownButton->setChecked(true);
  auto* directionLayout = new QHBoxLayout(direction);
  directionLayout->addWidget(UpButton);
  directionLayout->addWidget(DownButton);

  FindNextButton = new QPushButton(QStringLiteral("次を検索(&F)"), this);
  FindNextButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("キャンセル"), this);

  // The inner layouts start without a parent; addLayout hands them to the outer layout, which
  // belongs to the dialog.
  auto* textRow = new QHBoxLayout;
  textRow->addWidget(label);
  textRow->addWidget(FindEdit, 1);
  auto* optionRow = new QHBoxLayout;
  optionRow->addWidget(MatchCaseBox, 0, Qt::AlignBottom);
  optionRow->addStretch();
  optionRow->addWidget(direction);
  auto* fields = new QVBoxLayout;
  fields->addLayout(textRow);
  fields->addLayout(optionRow);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(FindNextButton);
  buttons->addWidget(CancelButton);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(fields, 1);
  layout->addLayout(buttons);

  // As in the platform's dialog, there is nothing to find without a find text.
  auto updateButtons = [this] { FindNextButton->setEnabled(!FindEdit->text().isEmpty()); };
  connect(FindEdit, &QLineEdit::textChanged, this, updateButtons);
  // textChanged fires on changes alone, so the button's first state has to be set by a direct
  // call.
  updateButtons();
  connect(FindNextButton, &QPushButton::clicked, this, &TFindDialog::Find);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::string TFindDialog::FindText() const { return DialogFieldText(FindEdit); }

void TFindDialog::SetFindText(const std::string& text) { SetDialogFieldText(FindEdit, text); }

bool TFindDialog::MatchCase() const { return MatchCaseBox->isChecked(); }

bool TFindDialog::SearchDown() const { return DownButton->isChecked(); }

}  // namespace qel
