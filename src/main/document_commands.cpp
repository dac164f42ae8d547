#include "main/frm_main.h"

// Placeholder bodies until these commands are built.
namespace qel {

bool TfrmMain::OpenFile(const std::string&) { return false; }
bool TfrmMain::SaveFile(const std::string&) { return false; }
int TfrmMain::AskSave() { return 7; }
void TfrmMain::mnuNewClick() {}
void TfrmMain::mnuOpenClick() {}
void TfrmMain::mnuSaveClick() {}
void TfrmMain::mnuSaveAsClick() {}
void TfrmMain::mnuExitClick() {}
bool TfrmMain::AppMessage(QObject*, QEvent*) { return false; }

}  // namespace qel
