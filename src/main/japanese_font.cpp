#include "main/japanese_font.h"

#include <QStringList>

namespace qel {

void SetJapaneseFamily(QFont& font, const QString& family) {
  font.setFamilies({family, QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
}

QFont JapaneseFont(const QString& family, int pixelSize) {
  QFont font;
  SetJapaneseFamily(font, family);
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace qel
