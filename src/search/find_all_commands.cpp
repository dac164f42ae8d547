#include <QLineEdit>
#include <QTreeView>

#include "main/frm_main.h"
#include "platform/byte_memo.h"
#include "search/find_all_window.h"

namespace qel {

void TfrmMain::mnuFindAllClick() {
  if (FindAllWindow == nullptr) {
    FindAllWindow = new TFindAllWindow(*this);
    FindAllWindow->HitView->setFont(MainMemo->font());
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
