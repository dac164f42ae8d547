/*
 * Passes a path to xdg-open as a single argument of a detached process; QFile::decodeName turns
 * its bytes into the QString that QProcess takes.
 */
#include "navigation/desktop_open.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace qel {

std::string DesktopArgument(const std::string& osPath) {
  if (!osPath.empty() && osPath.front() == '-') return "./" + osPath;
  return osPath;
}

void OpenWithDesktop(const std::string& osPath) {
  const QByteArray argument = QByteArray::fromStdString(DesktopArgument(osPath));
  QProcess::startDetached(QStringLiteral("xdg-open"), {QFile::decodeName(argument)});
}

}  // namespace qel
