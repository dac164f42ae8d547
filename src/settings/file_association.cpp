/*
 * Makes the program the user's default for its file type, or undoes that, by writing and removing
 * files in the user's data and configuration folders. UserAssociationPlaces gathers the folders,
 * program and icons, and the other public steps take that result, so they work on whatever places
 * they are given. Writing stops with an exception at the first failure, while removing passes over
 * failures. RefreshDesktopDatabases is a separate step, to be called once the files have changed,
 * because the desktop's tools build their databases from them.
 */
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

[[noreturn]] void SettingFailed() {
  // The quotes stay empty: the message is the one users know, and it names no file.
  throw InOutError(QEL_SJIS("'' の設定に失敗しました"));
}

// Creates missing folders, then writes through QSaveFile, which fills a temporary file and puts it
// in place on commit. On a failure before that the old file stays as it was. A short write counts
// as a failure too.
void WriteAtomically(const QString& path, const QByteArray& bytes) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) SettingFailed();
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    SettingFailed();
  }
}

QString UserIconTheme(const AssociationPlaces& places) {
  return places.dataHome + QStringLiteral("/icons/hicolor");
}

// The icons name.* of every size of a hicolor theme, relative to it ("48x48/apps/qel.png").
QStringList IconsIn(const QString& theme, const QString& name) {
  // Entries are sorted by name, and a theme folder that does not exist gives an empty list.
  QStringList icons;
  for (const QString& size : QDir(theme).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    const QString apps = size + QStringLiteral("/apps");
    for (const QString& icon :
         QDir(theme + '/' + apps)
             .entryList({name + QStringLiteral(".*")}, QDir::Files, QDir::Name)) {
      icons << apps + '/' + icon;
    }
  }
  return icons;
}

QString InData(const AssociationPlaces& places, const char* relative) {
  return places.dataHome + '/' + QString::fromLatin1(relative);
}

QString MimeAppsFile(const AssociationPlaces& places) {
  return places.configHome + '/' + QString::fromLatin1(MimeAppsPath);
}

// A missing file reads as empty bytes, so a user without a mimeapps.list starts from an empty
// list.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every size the program ships, under the type's icon name. Without its icons the type still
// opens with the program; a generic icon stands in.
void WriteIcons(const AssociationPlaces& places) {
  if (places.iconTheme.isEmpty()) return;
  for (const QString& icon : IconsIn(places.iconTheme, QStringLiteral("qel"))) {
    QFile source(places.iconTheme + '/' + icon);
    // A source icon that cannot be read is skipped, but a target that cannot be written ends the
    // whole association with the exception.
    if (!source.open(QIODevice::ReadOnly)) continue;
    // "48x48/apps/qel.png" keeps its folder "48x48/apps" and its suffix and becomes
    // "48x48/apps/qel_auto_file.png" in the user's theme. Passing all four values to one arg call
    // keeps a "%2" within the home path from being replaced.
    const QString target = QStringLiteral("%1/%2/%3.%4")
                               .arg(UserIconTheme(places), icon.section('/', 0, 1), IconName,
                                    QFileInfo(icon).suffix());
    WriteAtomically(target, source.readAll());
  }
}

void StartIfPresent(const QString& tool, const QString& folder) {
  const QString program = QStandardPaths::findExecutable(tool);
  // Without the tool or the folder there is nothing to refresh, and that is no error.
  if (program.isEmpty() || !QFileInfo(folder).isDir()) return;
  QProcess process;
  process.setProgram(program);
  process.setArguments({folder});
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  // Detached, the tool outlives the local QProcess object; whether it could be started is not
  // reported.
  process.startDetached();
}

QString ProgramIconTheme() {
  const QString theme =
      QFile::decodeName(QByteArray::fromStdString(ShippedPath("icons/hicolor", "icons/hicolor")));
  // The empty string tells WriteIcons that there is nothing to copy.
  return QFileInfo(theme).isDir() ? QDir::cleanPath(theme) : QString();
}

}  // namespace

QByteArray ProgramToStart(const QByteArray& runningProgram) {
  constexpr char Deleted[] = " (deleted)";
  if (!runningProgram.endsWith(Deleted)) return runningProgram;
  // sizeof counts the closing NUL, so 10 bytes are cut: "/usr/bin/qel (deleted)" becomes
  // "/usr/bin/qel". If no such file exists, the reported name is kept, which also covers a program
  // whose real name ends this way.
  const QByteArray replaced = runningProgram.chopped(sizeof(Deleted) - 1);
  return QFileInfo::exists(QFile::decodeName(replaced)) ? replaced : runningProgram;
}

AssociationPlaces UserAssociationPlaces() {
  // The values follow the field order of AssociationPlaces; the first two are both QString, so
  // swapping them would still compile.
  return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
          QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
          ProgramToStart(QByteArray::fromStdString(ExecutablePath())), ProgramIconTheme()};
}

// The type and icon names are spelled out here and in the desktop entry; they must stay equal to
// MimeType and IconName, under which the default is set and the icons are stored.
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

// NoDisplay keeps the entry out of the menus while it can still open files of its type.
QByteArray AssociationDesktopEntry(const QByteArray& program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=QEL Hypertext\n"
         "Exec=" +
         QByteArray::fromStdString(ExecOpeningFile(program.toStdString())) +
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
  // The default application comes last, so that it does not name a desktop entry that could not be
  // written.
  WriteAtomically(InData(places, MimePackagePath), MimePackage());
  WriteIcons(places);
  WriteAtomically(InData(places, DesktopEntryPath), AssociationDesktopEntry(places.program));
  const QString mimeApps = MimeAppsFile(places);
  WriteAtomically(mimeApps, QByteArray::fromStdString(SetDefaultApplication(
                                ReadAll(mimeApps).toStdString(), MimeType, DesktopId)));
}

void RemoveFileAssociation(const AssociationPlaces& places) {
  QFile::remove(InData(places, MimePackagePath));
  // The user's theme is searched rather than the program's, so sizes that the program no longer
  // ships are removed too.
  for (const QString& icon : IconsIn(UserIconTheme(places), QString::fromLatin1(IconName))) {
    QFile::remove(UserIconTheme(places) + '/' + icon);
  }
  QFile::remove(InData(places, DesktopEntryPath));
  const QString mimeApps = MimeAppsFile(places);
  const std::string list = ReadAll(mimeApps).toStdString();
  const std::string edited = RemoveDefaultApplication(list, MimeType, DesktopId);
  // An unchanged list is not written back, so removing creates no mimeapps.list where there was
  // none.
  if (edited == list) return;
  try {
    WriteAtomically(mimeApps, QByteArray::fromStdString(edited));
  } catch (const InOutError&) {
    // Removing goes as far as it can: a list that cannot be written back is passed over
    // without a message.
  }
}

void RefreshDesktopDatabases(const AssociationPlaces& places) {
  // Each tool gets the folder above or around the written file: the MIME tool takes "mime", not
  // its "packages" subfolder.
  StartIfPresent(QStringLiteral("update-mime-database"), places.dataHome + QStringLiteral("/mime"));
  StartIfPresent(QStringLiteral("update-desktop-database"),
                 places.dataHome + QStringLiteral("/applications"));
}

}  // namespace qel
