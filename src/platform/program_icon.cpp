#include "platform/program_icon.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <future>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/app_paths.h"

namespace qel {
namespace {

// QImage may be read on any thread; QPixmap only on the window's.
std::vector<QImage> IconImages(const QString& theme) {
  std::vector<QImage> images;
  for (const QString& size : QDir(theme).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString file = theme + '/' + size + QStringLiteral("/apps/qel.png");
    if (!QFile::exists(file)) continue;
    // Not looked up in the desktop's icon theme: that is slower still than the plugins.
    QImage image(file, "png");
    if (!image.isNull()) images.push_back(std::move(image));
  }
  return images;
}

QIcon IconOf(const std::vector<QImage>& images) {
  QIcon icon;
  for (const QImage& image : images) icon.addPixmap(QPixmap::fromImage(image));
  return icon;
}

QString ShippedTheme() {
  return QFile::decodeName(
      QByteArray::fromStdString(ShippedPath("icons/hicolor", "icons/hicolor")));
}

std::mutex aheadMutex;
std::future<std::vector<QImage>> ahead;

}  // namespace

QIcon ProgramIcon(const QString& theme) { return IconOf(IconImages(theme)); }

QIcon ProgramIcon() {
  std::future<std::vector<QImage>> read;
  {
    const std::lock_guard lock(aheadMutex);
    read = std::move(ahead);
  }
  return read.valid() ? IconOf(read.get()) : ProgramIcon(ShippedTheme());
}

void ReadProgramIconAhead() {
  const std::lock_guard lock(aheadMutex);
  if (!ahead.valid())
    ahead = std::async(std::launch::async, [] { return IconImages(ShippedTheme()); });
}

}  // namespace qel
