#include <QAction>

#include "main/frm_main.h"
#include "platform/byte_memo.h"

// Every edit command acts on the text area, whichever control has the focus: the title field
// keeps only its own editing keys.
namespace qel {

void TfrmMain::mnuUndoClick() { MainMemo->undo(); }

void TfrmMain::mnuCopyClick() { MainMemo->copy(); }

void TfrmMain::mnuCutClick() { MainMemo->cut(); }

// paste() goes through ByteMemo::insertFromMimeData, which refuses what CP932 cannot hold.
void TfrmMain::mnuPasteClick() { MainMemo->paste(); }

void TfrmMain::mnuSelectAllClick() { MainMemo->selectAll(); }

void TfrmMain::mnuEditClick() { mnuUndo->setEnabled(MainMemo->CanUndo()); }

void TfrmMain::mnuWordWrapClick() {
  const bool wrap = !mnuWordWrap->isChecked();
  mnuWordWrap->setChecked(wrap);
  MainMemo->SetWordWrap(wrap);
}

}  // namespace qel
