#include "main/untitled_places.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "main/frm_main.h"
#include "model/history_list.h"

namespace qel {

void NameUntitledPlaces(TfrmMain& form, const std::string& fileName) {
  form.ReturnHistory->NameUnnamed(fileName);
  form.BookmarkList->NameUnnamed(fileName);
}

void ForgetUntitledPlaces(TfrmMain& form) {
  form.ReturnHistory->RemoveUnnamed();
  const std::vector<int> removed = form.BookmarkList->RemoveUnnamed();
  for (auto position = removed.rbegin(); position != removed.rend(); ++position) {
    QAction* item = form.MarkItems[static_cast<size_t>(*position)];
    form.mnuMark->removeAction(item);
    delete item;
    form.MarkItems.erase(form.MarkItems.begin() + *position);
  }
  // An item's data is its entry's position in BookmarkList.
  for (size_t k = 0; k < form.MarkItems.size(); ++k)
    form.MarkItems[k]->setData(static_cast<int>(k));
}

}  // namespace qel
