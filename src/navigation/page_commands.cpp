#include "main/frm_main.h"

// Placeholder bodies until these commands are built.
namespace qel {

void TfrmMain::mnuPageAddClick() {}
void TfrmMain::mnuPageDelClick() {}

}  // namespace qel
