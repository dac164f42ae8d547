#include <algorithm>

#include "main/current_place.h"
#include "main/frm_main.h"
#include "model/card_list.h"
#include "model/history_list.h"
#include "platform/byte_memo.h"
#include "platform/prompts.h"
#include "text/path_rules.h"

namespace qel {

bool TfrmMain::JumpToPage(const std::string& FileName, int32_t PageID, bool RecordHistory) {
  const History left = CurrentPlace(*this);
  bool opened = false;
  if (!FileName.empty() && !SameNameIgnoringCase(FileName, CurrentFileName)) {
    if (AskSave() == IdCancel || !OpenFile(FileName)) return false;
    opened = true;
  }
  if (!ShowPage(CardList->IndexOfID(PageID), false)) {
    // The controls still show a page of the notebook just replaced.
    if (opened) ShowPage(0, false);
    return false;
  }
  if (RecordHistory) ReturnHistory->Push(left.CaretPos, left.PageID, left.FileName);
  return true;
}

void TfrmMain::BtnIndexClick() {
  ShowPage(0, true);
  MainMemo->setFocus();
}

void TfrmMain::BtnForwardClick() {
  ShowPage(CurrentIndex + 1, true);
  MainMemo->setFocus();
}

void TfrmMain::BtnBackClick() {
  ShowPage(CurrentIndex - 1, true);
  MainMemo->setFocus();
}

void TfrmMain::BtnReturnClick() {
  int32_t caret = 0;
  int32_t pageID = 0;
  std::string fileName;
  if (!ReturnHistory->Pop(caret, pageID, fileName)) return;
  if (!JumpToPage(fileName, pageID, false)) return;
  const int end = static_cast<int>(MainMemo->Text().size());
  MainMemo->SetSelection(std::clamp(caret, 0, end), 0);
  MainMemo->ScrollCaretIntoView();
  MainMemo->setFocus();
}

}  // namespace qel
