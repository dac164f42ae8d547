#include "platform/application.h"

#include "platform/error_guard.h"
#include "platform/japanese_translations.h"
#include "text/sjis_literal.h"

namespace qel {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  InstallJapaneseTranslations(*this);
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    bool handled = false;
    Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
  } catch (...) {
    try {
      ShowErrorBox(QEL_SJIS("予期しないエラーが発生しました"));
    } catch (...) {
      // Nothing is left to report with; the program goes on.
    }
    return false;
  }
}

}  // namespace qel
