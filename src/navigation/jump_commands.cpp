#include "main/frm_main.h"

// Placeholder bodies until these commands are built.
namespace qel {

bool TfrmMain::JumpToPage(const std::string&, int32_t, bool) { return false; }
void TfrmMain::BtnIndexClick() {}
void TfrmMain::BtnForwardClick() {}
void TfrmMain::BtnBackClick() {}
void TfrmMain::BtnReturnClick() {}

}  // namespace qel
