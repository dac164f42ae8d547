#include "platform/program_icon.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>

#include "platform/app_paths.h"

namespace qel {

// The files are read as PNG straight away: looking the name up in the desktop's icon theme, or
// letting Qt guess a file's format, loads every image format plugin and took longer at start-up
// than building the rest of the window.
QIcon ProgramIcon(const QString& theme) {
  QIcon icon;
  for (const QString& size : QDir(theme).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString file = theme + '/' + size + QStringLiteral("/apps/qel.png");
    if (!QFile::exists(file)) continue;
    const QImage image(file, "png");
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

QIcon ProgramIcon() {
  return ProgramIcon(
      QFile::decodeName(QByteArray::fromStdString(ShippedPath("icons/hicolor", "icons/hicolor"))));
}

}  // namespace qel
