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
  return qel::Application::exec();
}
