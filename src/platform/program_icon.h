#pragma once

#include <QIcon>
#include <QString>

namespace qel {

// The program's icon in every size found in the hicolor folder `theme` (its <size>/apps/qel.png).
QIcon ProgramIcon(const QString& theme);

// The same from the icons that ship with the program: the build tree's copy, or the installed.
QIcon ProgramIcon();

}  // namespace qel
