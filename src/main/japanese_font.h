#pragma once

#include <QFont>
#include <QString>

namespace qel {

// fontconfig renders the usual font names ("ＭＳ ゴシック" …) with a Latin face. The name stays
// first, so family() and the settings keep it, and Japanese faces follow for the glyphs.
void SetJapaneseFamily(QFont& font, const QString& family);

QFont JapaneseFont(const QString& family, int pixelSize);

}  // namespace qel
