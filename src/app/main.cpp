#include <QTimer>
#include <string>
#include <string_view>
#include <thread>

#include "main/frm_main.h"
#include "model/notebook_heap.h"
#include "platform/application.h"
#include "platform/byte_memo.h"
#include "platform/error_guard.h"
#include "platform/first_paint_quit.h"
#include "platform/font_config.h"
#include "platform/large_text_view.h"
#include "platform/program_icon.h"
#include "text/codec.h"
#include "text/os_path.h"

int main(int argc, char** argv) {
  qel::UseOneHeapArena();
  // The code page's tables take milliseconds to build: they are built while Qt starts.
  std::jthread codeTables([] {
    try {
      qel::DecodeCp932(std::string_view());
    } catch (...) {
      // Built again, and reported, where the window first needs them.
    }
  });
  // So is fontconfig's list of faces, which the first text laid out needs.
  std::jthread fontConfiguration(qel::LoadFontConfiguration);
  qel::Application app(argc, argv);
  qel::Application::setApplicationName(QStringLiteral("QEL"));
  qel::ReadProgramIconAhead();

  std::string fileName;
  // A name that CP932 cannot hold is reported, and the program starts without it.
  if (argc > 1 && !qel::Guarded([&] { fileName = qel::NameFromOsPath(argv[1]); })) {
    fileName.clear();
  }

  qel::TfrmMain frmMain(fileName);
  // The start-up benchmark times the program until the first page is on the screen.
  if (qEnvironmentVariableIsSet("QEL_QUIT_AFTER_FIRST_PAINT")) {
    auto* memo = frmMain.findChild<qel::ByteMemo*>(QStringLiteral("MainMemo"));
    // A large page is drawn by a view of its own over the editor.
    qel::QuitAfterFirstPaint({memo->viewport(), memo->LargeView()->viewport()});
  }
  frmMain.show();
  // The package check starts the installed program and has it close itself once it is up.
  if (qEnvironmentVariableIsSet("QEL_QUIT_AFTER_START")) {
    QTimer::singleShot(0, &frmMain, &QWidget::close);
  }
  return qel::Application::exec();
}
