#pragma once

#include <QIcon>
#include <QString>

namespace qel {

// The program's icon in every size found in the hicolor folder `theme` (its <size>/apps/qel.png).
QIcon ProgramIcon(const QString& theme);

// The same from the icons that ship with the program: the build tree's copy, or the installed;
// what ReadProgramIconAhead read, when it was called.
QIcon ProgramIcon();

// Starts reading the shipped icon's files on a worker thread, for the next ProgramIcon(). Reading
// an image the first time loads Qt's image format plugins, which the menu bar's own icons need
// too: both are done while the window is built. Call it once the application object exists.
void ReadProgramIconAhead();

}  // namespace qel
