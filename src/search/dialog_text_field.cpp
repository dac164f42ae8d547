#include "search/dialog_text_field.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QValidator>

#include "platform/input_refusal.h"
#include "platform/qt_text.h"
#include "text/codec.h"
#include "text/mbstring.h"

namespace qel {

namespace {

class Cp932LimitValidator : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& input, int&) const override {
    const EncodeResult encoded = EncodeCp932(input.toStdString());
    if (!encoded.ok() || encoded.bytes.size() > kDialogTextLimit) return Invalid;
    return Acceptable;
  }
};

class DialogTextField : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  // The validator would drop a committed character without a word.
  void inputMethodEvent(QInputMethodEvent* event) override {
    if (RefusesCommit(this, event)) {
      QInputMethodEvent cleared;
      QLineEdit::inputMethodEvent(&cleared);
      return;
    }
    QLineEdit::inputMethodEvent(event);
  }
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
