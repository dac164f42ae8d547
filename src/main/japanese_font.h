#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

namespace qel {

// fontconfig renders the usual font names ("ＭＳ ゴシック" …) with a Latin face. The name stays
// first, so family() and the settings keep it, and Japanese faces follow for the glyphs.
void SetJapaneseFamily(QFont& font, const QString& family);

// The families that draw what `families` asks for: the installed ones, in their order. Qt works
// out the system's fallbacks for every family it asks for and does not find, and for the one it
// draws with when others follow, which took milliseconds at every start. A family that is not
// installed draws nothing, so the faces drawn stay the same. With none installed the list stays
// as it is, for the system's choice for the first.
QStringList FamiliesThatDraw(const QStringList& families,
                             const std::function<bool(const QString&)>& installed);

// `font` with the families that draw it (above, with the faces installed here), as the widgets
// are given it.
QFont FontToDraw(QFont font);

// A font for the windows, to draw with: `family` and the Japanese faces, at `pixelSize`.
QFont JapaneseFont(const QString& family, int pixelSize);

}  // namespace qel
