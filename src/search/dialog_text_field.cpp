#include "search/dialog_text_field.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>

#include "platform/composition_guard.h"
#include "platform/input_refusal.h"
#include "platform/qt_text.h"
#include "text/codec.h"
#include "text/mbstring.h"

namespace qel {

namespace {

// The part of after that an edit of before put in: what lies between their common start and
// their common end.
QString Inserted(const QString& before, const QString& after) {
  const qsizetype shorter = std::min(before.size(), after.size());
  qsizetype prefix = 0;
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  qsizetype suffix = 0;
  while (suffix < shorter - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  return after.mid(prefix, after.size() - prefix - suffix);
}

class Cp932LimitValidator : public QValidator {
 public:
  explicit Cp932LimitValidator(QLineEdit* field) : QValidator(field), field_(field) {
    // The field already holds the edited text while it is checked: the text before the edit is
    // kept here. A refused edit is undone without a change of text.
    connect(field, &QLineEdit::textChanged, this,
            [this](const QString& text) { accepted_ = text; });
  }

  State validate(QString& input, int&) const override {
    const EncodeResult encoded = EncodeCp932(input.toStdString());
    if (encoded.ok()) return encoded.bytes.size() > kDialogTextLimit ? Invalid : Acceptable;
    // A paste, a drop or a typed key brought the character: it is refused with the text area's
    // message, shown from the event loop because the field is in the middle of the edit.
    if (const auto refused = FirstRefusedChar(Inserted(accepted_, input))) {
      RefuseInput(field_, *refused, true);
    }
    return Invalid;
  }

 private:
  QLineEdit* field_;
  QString accepted_;
};

class DialogTextField : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void inputMethodEvent(QInputMethodEvent* event) override {
    if (!composition_.Accepts(*event) || RefusesCommit(this, event)) {
      event->accept();
      QInputMethodEvent cleared;
      QLineEdit::inputMethodEvent(&cleared);
      return;
    }
    if (NamesItsOwnRange(*event)) deselect();
    QLineEdit::inputMethodEvent(event);
  }
  void focusInEvent(QFocusEvent* event) override {
    composition_.FocusIn();
    QLineEdit::focusInEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    composition_.FocusOut(*event);
    QLineEdit::focusOutEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    composition_.MousePress();
    QLineEdit::mousePressEvent(event);
  }

 private:
  CompositionGuard composition_;
};

}  // namespace

QLineEdit* NewDialogTextField(QWidget* parent) {
  auto* field = new DialogTextField(parent);
  field->setValidator(new Cp932LimitValidator(field));
  return field;
}

std::string DialogFieldText(const QLineEdit* field) { return FromQString(field->text()); }

void SetDialogFieldText(QLineEdit* field, const std::string& text) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t next = end + (IsDoubleByteChar(text.c_str() + end) ? 2 : 1);
    if (next > kDialogTextLimit) break;
    end = next;
  }
  field->setText(ToQString(text.substr(0, end)));
}

}  // namespace qel
