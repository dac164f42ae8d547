#include "settings/file_association.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include "platform/app_paths.h"
#include "settings/desktop_entry.h"
#include "settings/mime_apps.h"
#include "text/errors.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

struct IconFile {
  const char* size;
  const char* extension;
};
constexpr IconFile IconFiles[] = {{"48x48", "png"}, {"256x256", "png"}, {"scalable", "svg"}};

[[noreturn]] void SettingFailed() {
  // The value written has no name, as the unnamed value of a registry key has none.
  throw InOutError(QEL_SJIS("'' の設定に失敗しました"));
}

void WriteAtomically(const QString& path, const QByteArray& bytes) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) SettingFailed();
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    SettingFailed();
  }
}

QString IconSource(const AssociationPlaces& places, const IconFile& icon) {
  return QStringLiteral("%1/%2/apps/qel.%3").arg(places.iconTheme, icon.size, icon.extension);
}

QString IconTarget(const AssociationPlaces& places, const IconFile& icon) {
  return QStringLiteral("%1/icons/hicolor/%2/apps/%3.%4")
      .arg(places.dataHome, icon.size, IconName, icon.extension);
}

QString InData(const AssociationPlaces& places, const char* relative) {
  return places.dataHome + '/' + QString::fromLatin1(relative);
}

QString MimeAppsFile(const AssociationPlaces& places) {
  return places.configHome + '/' + QString::fromLatin1(MimeAppsPath);
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteIcons(const AssociationPlaces& places) {
  for (const IconFile& icon : IconFiles) {
    QFile source(IconSource(places, icon));
    // Without its icon the type still opens with the program; a generic icon stands in.
    if (places.iconTheme.isEmpty() || !source.open(QIODevice::ReadOnly)) continue;
    WriteAtomically(IconTarget(places, icon), source.readAll());
  }
}

void StartIfPresent(const QString& tool, const QString& folder) {
  const QString program = QStandardPaths::findExecutable(tool);
  if (program.isEmpty() || !QFileInfo(folder).isDir()) return;
  QProcess process;
  process.setProgram(program);
  process.setArguments({folder});
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.startDetached();
}

QString ProgramIconTheme() {
  const QString theme =
      QFile::decodeName(QByteArray::fromStdString(ShippedPath("icons/hicolor", "icons/hicolor")));
  return QFileInfo(theme).isDir() ? QDir::cleanPath(theme) : QString();
}

}  // namespace

QByteArray ProgramToStart(const QByteArray& runningProgram) {
  constexpr char Deleted[] = " (deleted)";
  if (!runningProgram.endsWith(Deleted)) return runningProgram;
  const QByteArray replaced = runningProgram.chopped(sizeof(Deleted) - 1);
  return QFileInfo::exists(QFile::decodeName(replaced)) ? replaced : runningProgram;
}

AssociationPlaces UserAssociationPlaces() {
  return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
          QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
          ProgramToStart(QByteArray::fromStdString(ExecutablePath())), ProgramIconTheme()};
}

QByteArray MimePackage() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"application/x-qel\">\n"
         "    <comment>QEL Hypertext</comment>\n"
         "    <icon name=\"qel_auto_file\"/>\n"
         "    <glob pattern=\"*.qel\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

QByteArray AssociationDesktopEntry(const QByteArray& program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=QEL Hypertext\n"
         "Exec=" +
         ExecOpeningFile(program) +
         "\n"
         "Icon=qel_auto_file\n"
         "MimeType=application/x-qel;\n"
         "NoDisplay=true\n";
}

void WriteFileAssociation(const AssociationPlaces& places) {
  // A desktop entry is UTF-8: a program path that is not cannot be named in it.
  if (places.program.isEmpty() || QString::fromUtf8(places.program).toUtf8() != places.program) {
    SettingFailed();
  }
  WriteAtomically(InData(places, MimePackagePath), MimePackage());
  WriteIcons(places);
  WriteAtomically(InData(places, DesktopEntryPath), AssociationDesktopEntry(places.program));
  const QString mimeApps = MimeAppsFile(places);
  WriteAtomically(mimeApps, SetDefaultApplication(ReadAll(mimeApps), MimeType, DesktopId));
}

void RemoveFileAssociation(const AssociationPlaces& places) {
  QFile::remove(InData(places, MimePackagePath));
  for (const IconFile& icon : IconFiles) QFile::remove(IconTarget(places, icon));
  QFile::remove(InData(places, DesktopEntryPath));
  const QString mimeApps = MimeAppsFile(places);
  const QByteArray list = ReadAll(mimeApps);
  const QByteArray edited = RemoveDefaultApplication(list, MimeType, DesktopId);
  if (edited == list) return;
  try {
    WriteAtomically(mimeApps, edited);
  } catch (const InOutError&) {
    // Like a key that cannot be deleted: passed over without a message.
  }
}

void RefreshDesktopDatabases(const AssociationPlaces& places) {
  StartIfPresent(QStringLiteral("update-mime-database"), places.dataHome + QStringLiteral("/mime"));
  StartIfPresent(QStringLiteral("update-desktop-database"),
                 places.dataHome + QStringLiteral("/applications"));
}

}  // namespace qel
