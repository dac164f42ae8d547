#include "main/frm_main.h"

// Placeholder bodies until these commands are built.
namespace qel {

void TfrmMain::mnuUndoClick() {}
void TfrmMain::mnuCopyClick() {}
void TfrmMain::mnuCutClick() {}
void TfrmMain::mnuPasteClick() {}
void TfrmMain::mnuSelectAllClick() {}
void TfrmMain::mnuEditClick() {}
void TfrmMain::mnuWordWrapClick() {}

}  // namespace qel
