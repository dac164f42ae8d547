// For the start-up benchmark: the program's main window started on a notebook for which a
// process that ended without saving left a recovery journal, the offer to restore it answered
// yes as a user answers it, quitting once the restored page is painted. Exit code 1 when the
// offer did not come or the page is not the journal's.
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <string>

#include "bench_support.h"
#include "main/frm_main.h"
#include "model/card_list.h"
#include "platform/application.h"
#include "platform/byte_memo.h"
#include "platform/first_paint_quit.h"
#include "text/os_path.h"

int main(int argc, char** argv) {
  qel::Application app(argc, argv);
  if (argc != 3) {
    std::fputs("usage: journal_restore NOTEBOOK RESTORED-BYTES\n", stderr);
    return 2;
  }
  const std::size_t restoredBytes = std::stoul(argv[2]);
  qel::bench::AnsweringPrompts yes(qel::IdYes);
  qel::SetPrompts(&yes);
  qel::TfrmMain window(qel::NameFromOsPath(argv[1]));
  auto* memo = window.findChild<qel::ByteMemo*>(QStringLiteral("MainMemo"));
  window.show();
  // The offer comes once the notebook is loaded: looked for until the page is the journal's.
  QTimer poll;
  QElapsedTimer waited;
  waited.start();
  QObject::connect(&poll, &QTimer::timeout, &window, [&] {
    // The notebook's page, not the text area's: taking the text out of it costs memory too.
    const qel::CardList& pages = window.Pages();
    const std::size_t shown = pages.Count() > 0 ? pages.Items(0).Text.size() : 0;
    if (yes.Messages() == 1 && shown == restoredBytes) {
      poll.stop();
      qel::QuitAfterFirstPaint({memo->TextSurface()});
      memo->TextSurface()->update();
    } else if (yes.Messages() > 1 || waited.elapsed() > 120000) {
      std::fprintf(stderr, "journal_restore: %d messages, %zu bytes restored\n", yes.Messages(),
                   shown);
      QCoreApplication::exit(1);
    }
  });
  poll.start(5);
  const int code = QApplication::exec();
  qel::SetPrompts(nullptr);
  return code;
}
