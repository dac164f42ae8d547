#include "main/frm_main.h"
#include "model/card_list.h"
#include "platform/prompts.h"
#include "text/sjis_literal.h"

namespace qel {

// The page being left is still at CurrentIndex when ShowPage writes its edits back.
void TfrmMain::mnuPageAddClick() {
  CardList->InsertCard(CurrentIndex + 1);
  NotebookModified = true;
  ShowPage(CurrentIndex + 1, true);
}

void TfrmMain::mnuPageDelClick() {
  // Nothing of the page may stay pending in the controls once another page is shown.
  StorePage();
  prompts().PlaySound(Sound::Question);
  if (prompts().ShowMessage(this, QEL_SJIS("このページを削除しますか?"), MsgIcon::Question,
                            MsgButtons::YesNo, IdYes) != IdYes)
    return;
  NotebookModified = true;
  CardList->RemoveCard(CurrentIndex);
  // Removing the only page leaves a fresh empty one at position 0.
  ShowPage(CurrentIndex == CardList->Count() ? CurrentIndex - 1 : CurrentIndex, false);
}

}  // namespace qel
