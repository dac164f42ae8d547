/*
 * Checks which PNG pictures ProgramIcon gathers from a theme folder. The tests build a throwaway
 * folder tree with WritePng, hand its path over, and compare the sizes in the resulting icon after
 * SortedSizes has put them in order. Calls without a path look at the shipped icon, read directly
 * or after ReadProgramIconAhead.
 */
#include "platform/program_icon.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QList>
#include <QSize>
#include <algorithm>

#include "support/temp_dir.h"

namespace qel {
namespace {

void WritePng(const QString& path, int size) {
  // The section leaves out the last part, the file name: for .../48x48/apps/qel.png it makes
  // .../48x48/apps.
  QDir().mkpath(path.section('/', 0, -2));
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::red);
  // A failed assertion leaves only this helper; the calling test goes on.
  ASSERT_TRUE(image.save(path, "PNG"));
}

QList<QSize> SortedSizes(const QIcon& icon) {
  QList<QSize> sizes = icon.availableSizes();
  std::sort(sizes.begin(), sizes.end(),
            [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
  return sizes;
}

TEST(ProgramIconTest, TakesEveryPngSizeAndNothingElse) {
  test::TempDir dir;
  const QString theme = QString::fromStdString(dir.path());
  WritePng(theme + "/48x48/apps/qel.png", 48);
  WritePng(theme + "/256x256/apps/qel.png", 256);
  // Another program's icon, a vector icon, and a damaged file are left out.
  WritePng(theme + "/32x32/apps/other.png", 32);
  QDir().mkpath(theme + "/scalable/apps");
  dir.Write("scalable/apps/qel.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
  QDir().mkpath(theme + "/16x16/apps");
  // Name and place are right here, so only the unreadable content can keep 16x16 out of the sizes.
  dir.Write("16x16/apps/qel.png", "not a picture");

  EXPECT_EQ(SortedSizes(ProgramIcon(theme)), (QList<QSize>{{48, 48}, {256, 256}}));
}

TEST(ProgramIconTest, NoIconWithoutItsFolder) {
  test::TempDir dir;
  EXPECT_TRUE(ProgramIcon(QString::fromStdString(dir.File("missing"))).isNull());
}

TEST(ProgramIconTest, TheShippedIconsHaveTheirSizes) {
  EXPECT_EQ(SortedSizes(ProgramIcon()), (QList<QSize>{{48, 48}, {256, 256}}));
}

// What was read ahead is taken once; a later call, or a second start of the reading, reads again.
TEST(ProgramIconTest, TheIconReadAheadIsTheShippedOne) {
  const QList<QSize> sizes{{48, 48}, {256, 256}};
  ReadProgramIconAhead();
  ReadProgramIconAhead();
  EXPECT_EQ(SortedSizes(ProgramIcon()), sizes);
  EXPECT_EQ(SortedSizes(ProgramIcon()), sizes);
  ReadProgramIconAhead();
  EXPECT_EQ(SortedSizes(ProgramIcon()), sizes);
}

}  // namespace
}  // namespace qel
