#include "main/frm_main.h"
#include "model/card_list.h"
#include "model/history_list.h"
#include "notebook/notebook.h"
#include "platform/byte_memo.h"

namespace qel {

History TfrmMain::CurrentPlace() const {
  History place;
  place.CaretPos = MainMemo->SelStart();
  place.PageID = notebook_->Page(CurrentIndex).ID;
  place.FileName = notebook_->FileName();
  return place;
}

void TfrmMain::RecordPlaceLeft(const History& left) {
  // A notebook gets a name only by a save, and the place is noted after any save.
  if (left.FileName.empty() && !notebook_->Untitled()) return;
  ReturnHistory->Push(left.CaretPos, left.PageID, left.FileName);
}

}  // namespace qel
