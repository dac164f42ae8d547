#pragma once

class QCoreApplication;

namespace qel {

// Gives Qt's own texts (the buttons of message boxes, the file and font dialogs, the edit fields'
// context menus) in Japanese, as the rest of the program speaks, whatever the user's locale.
// Without the translation files installed the texts stay in English.
void InstallJapaneseTranslations(QCoreApplication& application);

}  // namespace qel
