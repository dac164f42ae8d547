#include <string>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "navigation/link_map.h"
#include "navigation/neighbour_links.h"
#include "notebook/notebook.h"
#include "platform/prompts.h"
#include "text/sjis_literal.h"

namespace qel {

// The edits of the page left come before the page added, in the undo history too.
void TfrmMain::mnuPageAddClick() {
  if (!AwaitAllPages()) return;
  StorePage();
  notebook_->InsertPage(CurrentIndex + 1);
  ShowPage(CurrentIndex + 1, true);
}

namespace {

// The neighbours' links, kept for the run: a file is read again only when it changed.
NeighbourLinks& NeighbourLinksOfFolders() {
  static NeighbourLinks links;
  return links;
}

}  // namespace

void TfrmMain::mnuPageDelClick() {
  if (!AwaitAllPages()) return;
  // Nothing of the page may stay pending in the controls once another page is shown.
  StorePage();
  // A deleted page's ID goes to the next new page: the links to it would lead there.
  const Notebook& notebook = *notebook_;
  const int32_t id = notebook.Page(CurrentIndex).ID;
  int linking = LinkMap(notebook.Pages(), notebook.FileName(), notebook.Untitled())
                    .PagesLinkingTo(id, CurrentIndex);
  if (!notebook.Untitled()) {
    linking += NeighbourLinksOfFolders().PagesLinkingTo(notebook.FileName(), id);
  }
  const std::string question = linking == 0
                                   ? QEL_SJIS("このページを削除しますか?")
                                   : QEL_SJIS("このページは ") + std::to_string(linking) +
                                         QEL_SJIS(" ページからリンクされています。削除しますか?");
  prompts().PlaySound(Sound::Question);
  if (prompts().ShowMessage(this, question, MsgIcon::Question, MsgButtons::YesNo,
                            linking == 0 ? IdYes : IdNo) != IdYes)
    return;
  notebook_->RemovePage(CurrentIndex);
  // Removing the only page leaves a fresh empty one at position 0.
  ShowPage(CurrentIndex == notebook_->Count() ? CurrentIndex - 1 : CurrentIndex, false);
}

}  // namespace qel
