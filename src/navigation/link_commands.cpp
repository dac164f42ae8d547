#include "main/frm_main.h"

// Placeholder bodies until these commands are built.
namespace qel {

void TfrmMain::FollowLink(const std::string&) {}
void TfrmMain::MainMemoMouseDown(Qt::MouseButton) {}
void TfrmMain::mnuLinkJumpClick() {}
void TfrmMain::mnuJumpLinkClick() {}

}  // namespace qel
