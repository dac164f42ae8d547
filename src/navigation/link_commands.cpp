#include "main/frm_main.h"
#include "navigation/desktop_open.h"
#include "navigation/link_syntax.h"
#include "platform/byte_memo.h"
#include "text/mbstring.h"
#include "text/os_path.h"
#include "text/path_rules.h"

namespace qel {

void TfrmMain::FollowLink(const std::string& text) {
  const auto link = ParseLink(text);
  if (!link) return;
  if (link->id.empty()) {
    // An empty name would only make xdg-open print its usage.
    if (!link->file.empty()) OpenWithDesktop(OsPath(link->file));
    return;
  }
  const int32_t pageID = StrToIntTrunc(link->id);
  std::string fileName = link->file;
  if (!fileName.empty() && !HasDirectoryPart(fileName) && !Untitled) {
    fileName = CompleteName(DirectoryOf(CurrentFileName), fileName);
  }
  JumpToPage(fileName, pageID, true);
}

void TfrmMain::MainMemoMouseDown(Qt::MouseButton button) {
  if (button == Qt::RightButton && !MainMemo->AutoPopup()) FollowLink(MainMemo->SelText());
}

void TfrmMain::mnuLinkJumpClick() { FollowLink(MainMemo->SelText()); }

// Follows the selected link with either pop-up setting: with the pop-up menu on the right
// button, Ctrl+E is the one quick way left.
void TfrmMain::mnuJumpLinkClick() { FollowLink(MainMemo->SelText()); }

}  // namespace qel
