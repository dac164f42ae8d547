#include "main/frm_main.h"

// Placeholder bodies until these commands are built.
namespace qel {

void TfrmMain::BtnFindClick() {}
void TfrmMain::mnuFindClick() {}
void TfrmMain::mnuFindNextClick() {}
void TfrmMain::mnuReplaceClick() {}
void TfrmMain::FindDialogFind() {}
void TfrmMain::ReplaceDialogFind() {}
void TfrmMain::ReplaceDialogReplace() {}

}  // namespace qel
