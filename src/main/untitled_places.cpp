/*
 * Names or drops the places and bookmarks that have no file name, keeping the bookmark menu and
 * MarkItems in step with BookmarkList.
 */
#include <QAction>
#include <QMenu>
#include <algorithm>

#include "main/frm_main.h"
#include "model/history_list.h"

namespace qel {

void TfrmMain::NameUntitledPlaces(const std::string& fileName) {
  ReturnHistory->NameUnnamed(fileName);
  BookmarkList->NameUnnamed(fileName);
}

void TfrmMain::ForgetUntitledPlaces() {
  ReturnHistory->RemoveUnnamed();
  const std::vector<int> removed = BookmarkList->RemoveUnnamed();
  // Goes from the back: with positions 1 and 3 in removed, erasing 3 first leaves 1 pointing at
  // the same item.
  for (auto position = removed.rbegin(); position != removed.rend(); ++position) {
    QAction* item = MarkItems[static_cast<size_t>(*position)];
    mnuMark->removeAction(item);
    delete item;
    MarkItems.erase(MarkItems.begin() + *position);
  }
  // An item's data is its entry's position in BookmarkList.
  for (size_t k = 0; k < MarkItems.size(); ++k) MarkItems[k]->setData(static_cast<int>(k));
}

}  // namespace qel
