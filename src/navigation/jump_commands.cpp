#include <algorithm>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "model/history_list.h"
#include "notebook/notebook.h"
#include "platform/byte_memo.h"
#include "platform/prompts.h"
#include "text/link_target.h"
#include "text/path_rules.h"

namespace qel {

// The place left is noted after the save prompt, so that an untitled notebook saved there is
// left under its new name.
bool TfrmMain::JumpToPage(const std::string& FileName, int32_t PageID, bool RecordHistory) {
  const bool otherNotebook = !IsOpenNotebook(FileName, notebook_->FileName());
  if (otherNotebook && AskSave() == IdCancel) return false;
  const History left = CurrentPlace();
  if (otherNotebook && !OpenFile(FileName)) return false;
  // The first page with the ID may be among those already read.
  if (notebook_->IndexOfID(PageID) < 0 && !AwaitAllPages()) return false;
  if (!ShowPage(notebook_->IndexOfID(PageID), false)) {
    // The controls still show a page of the notebook just replaced.
    if (otherNotebook) ShowPage(0, false);
    return false;
  }
  if (RecordHistory) RecordPlaceLeft(left);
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
  // A caret past the end of the text is put at its end.
  MainMemo->SetSelection(std::max(caret, 0), 0);
  MainMemo->ScrollCaretIntoView();
  MainMemo->setFocus();
}

}  // namespace qel
