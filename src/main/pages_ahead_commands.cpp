/*
 * Once the window has painted a page, this gathers the texts of the pages likely to be shown next
 * and hands them to the text area to prepare, with several requests before that paint sharing one
 * pass.
 */
#include "main/frm_main.h"
#include "model/card_list.h"
#include "model/history_list.h"
#include "notebook/notebook.h"
#include "notebook/pages_ahead.h"
#include "platform/after_paint.h"
#include "platform/byte_memo.h"
#include "text/link_target.h"

namespace qel {

void TfrmMain::PreparePagesAhead() {
  if (pagesAheadDue_) return;
  pagesAheadDue_ = true;
  AfterPaint(this, [this] {
    // FormDestroy resets the notebook and the history that AskForPagesAhead dereferences, so a
    // callback that comes after it stops here.
    pagesAheadDue_ = false;
    if (!destroyed_) AskForPagesAhead();
  });
}

void TfrmMain::AskForPagesAhead() {
  std::optional<int32_t> returnID;
  if (ReturnHistory->Count() > 0) {
    const History& back = ReturnHistory->Items(ReturnHistory->Count() - 1);
    if (back.FileName.empty() || IsOpenNotebook(back.FileName, notebook_->FileName())) {
      returnID = back.PageID;
    }
  }
  std::vector<ByteMemo::KeyedText> texts;
  for (const int index : PagesAhead(notebook_->Pages(), CurrentIndex, returnID,
                                    notebook_->FileName(), notebook_->Untitled())) {
    const CardData& page = notebook_->Page(index);
    texts.push_back({page.ID, &page.Text});
  }
  MainMemo->PrepareTexts(texts);
}

}  // namespace qel
