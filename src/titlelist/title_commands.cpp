#include "main/frm_main.h"

// Placeholder bodies until these commands are built.
namespace qel {

void TfrmMain::ButTitleClick() {}
void TfrmMain::mnuLinkInsertClick() {}
void TfrmMain::mnuPageEditClick() {}

}  // namespace qel
