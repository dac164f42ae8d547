#include <QStatusBar>

#include "main/frm_main.h"
#include "navigation/desktop_open.h"
#include "navigation/link_end.h"
#include "navigation/link_line.h"
#include "notebook/notebook.h"
#include "platform/byte_memo.h"
#include "platform/memo_links.h"
#include "platform/qt_text.h"
#include "text/link_target.h"
#include "text/mbstring.h"
#include "text/os_path.h"
#include "text/path_rules.h"

namespace qel {
namespace {

constexpr int LinkNoticeMs = 5000;

// The selected text; with nothing selected, the link that the caret stands in.
std::string LinkToFollow(const ByteMemo& memo) {
  if (memo.SelLength() > 0) return memo.SelText();
  std::string copy;
  const std::string& text = memo.Large() ? memo.LargeText() : (copy = memo.Text());
  const auto link = LinkAtCaret(text, static_cast<std::size_t>(memo.SelStart()));
  return link ? text.substr(link->offset, link->length) : std::string();
}

}  // namespace

void TfrmMain::WatchLinkEnds() {
  MainMemoLinks->SetBrokenTest([this](const std::string& text) {
    // The page a link names may not be read yet: the ends are looked at again after the load.
    if (notebook_->Loading()) return false;
    const auto link = FirstLink(text);
    return link && WhereLinkEnds(*link, notebook_->Pages(), notebook_->FileName(),
                                 notebook_->Untitled()) != LinkEnd::Leads;
  });
}

void TfrmMain::FollowLink(const std::string& text) {
  const auto link = FirstLink(text);
  if (!link || !AwaitAllPages()) return;
  // A missing notebook gets its box when the jump tries to open it; a missing file still goes to
  // the desktop, which may know better (a mount not yet there).
  const std::string& name = notebook_->FileName();
  const bool untitled = notebook_->Untitled();
  const LinkEnd end = WhereLinkEnds(*link, notebook_->Pages(), name, untitled);
  if (end != LinkEnd::Leads) {
    StatusBar->showMessage(ToQString(LinkEndText(end, *link, name, untitled)), LinkNoticeMs);
  }
  if (end == LinkEnd::NoSuchPage) return;
  if (link->id.empty()) {
    // An empty name would only make xdg-open print its usage. A relative path means the
    // notebook's neighbour, not a file wherever the program was started; an untitled notebook
    // leaves it to the current folder.
    if (link->file.empty()) return;
    const std::string folder =
        notebook_->Untitled() ? std::string() : DirectoryOf(notebook_->FileName());
    OpenWithDesktop(OsPath(ShellLinkTarget(folder, std::string(link->file))));
    return;
  }
  JumpToPage(LinkNotebook(link->file, notebook_->FileName(), notebook_->Untitled()),
             StrToIntTrunc(std::string(link->id)), true);
}

void TfrmMain::MainMemoMouseDown(Qt::MouseButton button) {
  if (button == Qt::RightButton && !MainMemo->AutoPopup()) FollowLink(MainMemo->SelText());
}

void TfrmMain::mnuLinkJumpClick() { FollowLink(LinkToFollow(*MainMemo)); }

// Follows the selected link with either pop-up setting: with the pop-up menu on the right
// button, Ctrl+E is the one quick way left.
void TfrmMain::mnuJumpLinkClick() { FollowLink(LinkToFollow(*MainMemo)); }

}  // namespace qel
