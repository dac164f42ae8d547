#include "main/frm_main.h"

// Placeholder bodies until these commands are built.
namespace qel {

void TfrmMain::mnuAddMarkClick() {}
void TfrmMain::MarkItemClick(int) {}

}  // namespace qel
