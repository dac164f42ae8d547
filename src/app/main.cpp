#include <QTimer>
#include <string>

#include "main/frm_main.h"
#include "platform/application.h"
#include "platform/error_guard.h"
#include "text/os_path.h"

int main(int argc, char** argv) {
  qel::Application app(argc, argv);
  qel::Application::setApplicationName(QStringLiteral("QEL"));

  std::string fileName;
  // A name that CP932 cannot hold is reported, and the program starts without it.
  if (argc > 1 && !qel::Guarded([&] { fileName = qel::NameFromOsPath(argv[1]); })) {
    fileName.clear();
  }

  qel::TfrmMain frmMain(fileName);
  frmMain.show();
  // The package check starts the installed program and has it close itself once it is up.
  if (qEnvironmentVariableIsSet("QEL_QUIT_AFTER_START")) {
    QTimer::singleShot(0, &frmMain, &QWidget::close);
  }
  return qel::Application::exec();
}
