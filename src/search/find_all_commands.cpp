#include <QLineEdit>
#include <QTreeView>

#include "main/frm_main.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "search/find_all_window.h"

namespace qel {

void TfrmMain::mnuFindAllClick() {
  if (!AwaitAllPages()) return;
  if (FindAllWindow == nullptr) {
    FindAllWindow = new TFindAllWindow(*this);
    FindAllWindow->setObjectName(QStringLiteral("FindAllWindow"));
    FindAllWindow->HitView->setFont(MainMemo->font());
    // An edit of the page shown leaves the list behind it; showing another page does not.
    connect(MainMemo, &QPlainTextEdit::textChanged, FindAllWindow, [this] {
      if (MainMemo->Modified()) FindAllWindow->MarkStale();
    });
    connect(TitleEdit, &QLineEdit::textChanged, FindAllWindow, [this] {
      if (TitleEdit->Modified()) FindAllWindow->MarkStale();
    });
  }
  if (MainMemo->SelLength() > 0) FindAllWindow->SetFindText(MainMemo->SelText());
  FindAllWindow->show();
  FindAllWindow->raise();
  FindAllWindow->activateWindow();
  FindAllWindow->FindEdit->setFocus();
  FindAllWindow->FindEdit->selectAll();
  // The notebook may have changed while the window was closed.
  FindAllWindow->Refresh();
}

}  // namespace qel
