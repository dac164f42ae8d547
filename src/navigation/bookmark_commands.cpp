#include <QAction>
#include <QMenu>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "model/history_list.h"
#include "notebook/notebook.h"
#include "platform/byte_line_edit.h"
#include "platform/error_guard.h"

namespace qel {

// The item's data is its entry's position in BookmarkList, read when it is chosen, since the
// bookmarks of an untitled notebook go when it is replaced; the caption keeps the title as it
// stood, edits not yet written back included.
void TfrmMain::mnuAddMarkClick() {
  auto* item = new QAction(TitleEdit->text(), this);
  item->setData(static_cast<int>(MarkItems.size()));
  connect(item, &QAction::triggered, this,
          [this, item] { Guarded([&] { MarkItemClick(item->data().toInt()); }); });
  BookmarkList->Push(0, notebook_->Page(CurrentIndex).ID, notebook_->FileName());
  mnuMark->addAction(item);
  MarkItems.push_back(item);
}

void TfrmMain::MarkItemClick(int tag) {
  const History place = BookmarkList->Items(tag);
  JumpToPage(place.FileName, place.PageID, true);
}

}  // namespace qel
