#pragma once

#include <QByteArray>
#include <QString>

namespace qel {

// The association of ".qel" files with the program on the freedesktop.org desktop, in the
// user's own folders. Paths are the OS's.
struct AssociationPlaces {
  QString dataHome;    // $XDG_DATA_HOME, by default ~/.local/share
  QString configHome;  // $XDG_CONFIG_HOME, by default ~/.config
  QByteArray program;  // the program file that opens the notebooks (OS bytes)
  QString iconTheme;   // the program's own hicolor icons; empty when none were found
};

// The program file to name for the program the system reports as running: when the file was
// replaced while it ran (an upgrade), the system adds " (deleted)"; the new file is the one to
// start.
QByteArray ProgramToStart(const QByteArray& runningProgram);

// The user's folders, the running program and its icons (beside it in the build tree, or under
// share/ when installed).
AssociationPlaces UserAssociationPlaces();

// Writes, in this order: the MIME type application/x-qel for "*.qel" with its comment
// "QEL Hypertext", the icon, the desktop entry that opens such a file with the program, and that
// entry as the type's default application. Each file is replaced atomically. The first file that
// cannot be written throws InOutError "'' の設定に失敗しました"; the files after it are not
// written.
void WriteFileAssociation(const AssociationPlaces& places);

// Removes what WriteFileAssociation writes, whichever program path it named, in the same order.
// Whatever is missing or cannot be removed is passed over; other entries of mimeapps.list stay
// as they are.
void RemoveFileAssociation(const AssociationPlaces& places);

// Starts update-mime-database and update-desktop-database on the user's folders when the tools
// are there; does not wait for them.
void RefreshDesktopDatabases(const AssociationPlaces& places);

// The files written, relative to dataHome or configHome.
inline constexpr char MimePackagePath[] = "mime/packages/qel_auto_file.xml";
inline constexpr char DesktopEntryPath[] = "applications/qel_auto_file.desktop";
inline constexpr char MimeAppsPath[] = "mimeapps.list";
inline constexpr char MimeType[] = "application/x-qel";
inline constexpr char DesktopId[] = "qel_auto_file.desktop";
inline constexpr char IconName[] = "qel_auto_file";

QByteArray MimePackage();
QByteArray AssociationDesktopEntry(const QByteArray& program);

}  // namespace qel
