/*
 * Builds fonts that name the wanted family first and Japanese faces after it, then cuts the list
 * to the installed families for drawing.
 */
#include "main/japanese_font.h"

#include "platform/font_config.h"

namespace qel {

void SetJapaneseFamily(QFont& font, const QString& family) {
  font.setFamilies({family, QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
}

QStringList FamiliesThatDraw(const QStringList& families,
                             const std::function<bool(const QString&)>& installed) {
  QStringList drawing;
  for (const QString& family : families) {
    // Repeats are dropped whatever their case: JapaneseFont asked for "IPAGothic" lists it twice,
    // and it is kept once if installed.
    if (!drawing.contains(family, Qt::CaseInsensitive) && installed(family)) drawing << family;
  }
  return drawing.isEmpty() ? families : drawing;
}

QFont FontToDraw(QFont font) {
  font.setFamilies(FamiliesThatDraw(font.families(), IsFontFamilyInstalled));
  return font;
}

QFont JapaneseFont(const QString& family, int pixelSize) {
  QFont font;
  SetJapaneseFamily(font, family);
  font.setPixelSize(pixelSize);
  return FontToDraw(font);
}

}  // namespace qel
