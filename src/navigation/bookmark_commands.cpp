#include <QAction>
#include <QMenu>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "model/history_list.h"
#include "platform/byte_line_edit.h"
#include "platform/error_guard.h"

namespace qel {

// The item's data is its entry's position in BookmarkList; the caption keeps the title as it
// stood, edits not yet written back included.
void TfrmMain::mnuAddMarkClick() {
  const int tag = static_cast<int>(MarkItems.size());
  auto* item = new QAction(TitleEdit->text(), this);
  item->setData(tag);
  connect(item, &QAction::triggered, this, [this, tag] { Guarded([&] { MarkItemClick(tag); }); });
  BookmarkList->Push(0, CardList->Items(CurrentIndex).ID, CurrentFileName);
  mnuMark->addAction(item);
  MarkItems.push_back(item);
}

void TfrmMain::MarkItemClick(int tag) {
  const History place = BookmarkList->Items(tag);
  JumpToPage(place.FileName, place.PageID, true);
}

}  // namespace qel
