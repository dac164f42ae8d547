#include "main/japanese_font.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>

namespace qel {
namespace {

TEST(FamiliesThatDrawTest, TheInstalledFamiliesInTheirOrder) {
  const QSet<QString> here{QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP"),
                           QStringLiteral("DejaVu Sans")};
  const auto installed = [&](const QString& family) { return here.contains(family); };
  const struct {
    QStringList asked;
    QStringList drawing;
  } cases[] = {
      {{"ＭＳ ゴシック", "IPAGothic", "Noto Sans CJK JP"}, {"IPAGothic", "Noto Sans CJK JP"}},
      {{"DejaVu Sans", "IPAGothic", "Noto Sans CJK JP"},
       {"DejaVu Sans", "IPAGothic", "Noto Sans CJK JP"}},
      {{"ＭＳ ゴシック", "Missing", "Noto Sans CJK JP"}, {"Noto Sans CJK JP"}},
      // The chosen family is one of the Japanese faces: asked for once.
      {{"IPAGothic", "IPAGothic", "Noto Sans CJK JP"}, {"IPAGothic", "Noto Sans CJK JP"}},
      // None installed: the system picks a face for the first, as it did.
      {{"ＭＳ ゴシック", "Missing"}, {"ＭＳ ゴシック", "Missing"}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FamiliesThatDraw(c.asked, installed), c.drawing) << c.asked.join(',').toStdString();
  }
}

// The faces each character is drawn with.
QStringList FacesDrawing(const QFont& font) {
  QTextLayout layout(QStringLiteral("Abc 日本語 ｱ① ©"), font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList faces;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    faces << run.rawFont().familyName() + '/' + run.rawFont().styleName() + '/' +
                 QString::number(run.glyphIndexes().size());
  }
  return faces;
}

// The font as chosen and the font as given to the widgets draw every character with the same face,
// for names installed, names that are not, and a face's localized name.
TEST(FontToDrawTest, DrawsWithTheSameFacesAsTheFontAsChosen) {
  for (const char* name : {"ＭＳ ゴシック", "ＭＳ Ｐゴシック", "IPAGothic", "IPAPMincho",
                           "IPAゴシック", "DejaVu Sans", "DejaVu Sans [PfEd]", "No Such Face"}) {
    SCOPED_TRACE(name);
    for (const int pixels : {12, 16}) {
      QFont chosen;
      SetJapaneseFamily(chosen, QString::fromUtf8(name));
      chosen.setPixelSize(pixels);
      const QFont drawn = FontToDraw(chosen);
      EXPECT_EQ(QFontInfo(drawn).family(), QFontInfo(chosen).family());
      EXPECT_EQ(FacesDrawing(drawn), FacesDrawing(chosen));
      EXPECT_EQ(drawn.pixelSize(), pixels);
    }
  }
}

TEST(FontToDrawTest, KeepsAllButTheFamilies) {
  QFont chosen;
  SetJapaneseFamily(chosen, QStringLiteral("ＭＳ 明朝"));
  chosen.setPointSize(20);
  chosen.setBold(true);
  chosen.setItalic(true);
  const QFont drawn = FontToDraw(chosen);
  EXPECT_EQ(drawn.pointSize(), 20);
  EXPECT_TRUE(drawn.bold());
  EXPECT_TRUE(drawn.italic());
  EXPECT_EQ(chosen.family(), QStringLiteral("ＭＳ 明朝"));
}

}  // namespace
}  // namespace qel
