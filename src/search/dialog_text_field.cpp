#include "search/dialog_text_field.h"

#include <QLineEdit>
#include <QValidator>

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

}  // namespace

QLineEdit* NewDialogTextField(QWidget* parent) {
  auto* field = new QLineEdit(parent);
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
