#include "main/current_place.h"

#include "main/frm_main.h"
#include "model/card_list.h"
#include "model/history_list.h"
#include "platform/byte_memo.h"

namespace qel {

History CurrentPlace(const TfrmMain& form) {
  History place;
  place.CaretPos = form.MainMemo->SelStart();
  place.PageID = form.CardList->Items(form.CurrentIndex).ID;
  place.FileName = form.CurrentFileName;
  return place;
}

void RecordPlaceLeft(TfrmMain& form, const History& left) {
  // A notebook gets a name only by a save, and the place is noted after any save.
  if (left.FileName.empty() && !form.Untitled) return;
  form.ReturnHistory->Push(left.CaretPos, left.PageID, left.FileName);
}

}  // namespace qel
