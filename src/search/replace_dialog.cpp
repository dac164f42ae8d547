/*
 * Builds the Replace dialog's widgets, links them and gives access to the two texts and the
 * option. The constructor creates the fields, arranges them in a grid beside a column of buttons,
 * and then wires the signals. Each of the three action buttons is passed on as a signal without
 * arguments, so the receiver reads the current values through the getters. The find text alone
 * decides whether these buttons are enabled.
 */
#include "search/replace_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "search/dialog_text_field.h"

namespace qel {

TReplaceDialog::TReplaceDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("置換"));
  setModal(false);

  auto* findLabel = new QLabel(QStringLiteral("検索する文字列(&N):"), this);
  FindEdit = NewDialogTextField(this);
  // The access key in a label's caption moves the focus to its buddy, as the label cannot take
  // input itself.
  findLabel->setBuddy(FindEdit);
  // Without the access keys that the labels carry in brackets.
  FindEdit->setAccessibleName(QStringLiteral("検索する文字列"));
  auto* replaceLabel = new QLabel(QStringLiteral("置換後の文字列(&P):"), this);
  ReplaceEdit = NewDialogTextField(this);
  replaceLabel->setBuddy(ReplaceEdit);
  ReplaceEdit->setAccessibleName(QStringLiteral("置換後の文字列"));
  MatchCaseBox = new QCheckBox(QStringLiteral("大文字と小文字を区別する(&C)"), this);

  FindNextButton = new QPushButton(QStringLiteral("次を検索(&F)"), this);
  // Enter in a text field presses this button, so replacing takes a deliberate press of another
  // one.
  FindNextButton->setDefault(true);
  ReplaceButton = new QPushButton(QStringLiteral("置換(&R)"), this);
  ReplaceAllButton = new QPushButton(QStringLiteral("すべて置換(&A)"), this);
  CancelButton = new QPushButton(QStringLiteral("キャンセル"), this);

  auto* fields = new QGridLayout;
  fields->addWidget(findLabel, 0, 0);
  fields->addWidget(FindEdit, 0, 1);
  fields->addWidget(replaceLabel, 1, 0);
  fields->addWidget(ReplaceEdit, 1, 1);
  // The empty row 2 takes the spare height, which keeps the two text rows at the top and the check
  // box at the bottom, where it spans both columns.
  fields->setRowStretch(2, 1);
  fields->addWidget(MatchCaseBox, 3, 0, 1, 2);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(FindNextButton);
  buttons->addWidget(ReplaceButton);
  buttons->addWidget(ReplaceAllButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(fields, 1);
  layout->addLayout(buttons);

  // As in the platform's dialog, there is nothing to find or replace without a find text.
  auto updateButtons = [this] {
    // ReplaceEdit is not asked: an empty replacement leaves the buttons enabled.
    const bool any = !FindEdit->text().isEmpty();
    FindNextButton->setEnabled(any);
    ReplaceButton->setEnabled(any);
    ReplaceAllButton->setEnabled(any);
  };
  connect(FindEdit, &QLineEdit::textChanged, this, updateButtons);
  // textChanged fires on changes alone, so the first state of the buttons has to be set by a
  // direct call.
  updateButtons();
  connect(FindNextButton, &QPushButton::clicked, this, &TReplaceDialog::Find);
  connect(ReplaceButton, &QPushButton::clicked, this, &TReplaceDialog::Replace);
  connect(ReplaceAllButton, &QPushButton::clicked, this, &TReplaceDialog::ReplaceAll);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::string TReplaceDialog::FindText() const { return DialogFieldText(FindEdit); }

std::string TReplaceDialog::ReplaceText() const { return DialogFieldText(ReplaceEdit); }

bool TReplaceDialog::MatchCase() const { return MatchCaseBox->isChecked(); }

}  // namespace qel
