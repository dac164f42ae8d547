#include "model/history_list.h"

#include <stdexcept>
#include <utility>

namespace qel {

void HistoryList::Push(int32_t caretPos, int32_t pageID, const std::string& fileName) {
  entries_.push_back({caretPos, pageID, fileName});
}

bool HistoryList::Pop(int32_t& caretPos, int32_t& pageID, std::string& fileName) {
  if (entries_.empty()) {
    pageID = 0;
    fileName.clear();
    return false;
  }
  History& last = entries_.back();
  caretPos = last.CaretPos;
  pageID = last.PageID;
  fileName = std::move(last.FileName);
  entries_.pop_back();
  return true;
}

const History& HistoryList::Items(int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("HistoryList index out of range");
  return entries_[static_cast<size_t>(index)];
}

}  // namespace qel
