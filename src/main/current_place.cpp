#include "main/current_place.h"

#include "main/frm_main.h"
#include "model/card_list.h"
#include "platform/byte_memo.h"

namespace qel {

History CurrentPlace(const TfrmMain& form) {
  History place;
  place.CaretPos = form.MainMemo->SelStart();
  place.PageID = form.CardList->Items(form.CurrentIndex).ID;
  place.FileName = form.CurrentFileName;
  return place;
}

}  // namespace qel
