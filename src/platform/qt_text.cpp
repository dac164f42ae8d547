#include "platform/qt_text.h"

#include "text/codec.h"

namespace qel {

QString ToQString(const std::string& cp932) { return QString::fromStdString(DecodeCp932(cp932)); }

std::string FromQString(const QString& text) { return ToCp932(text.toStdString()); }

}  // namespace qel
