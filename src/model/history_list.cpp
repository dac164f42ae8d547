/*
 * Keeps a stack of caret position, page ID and file name: Push adds at the end and Pop takes from
 * there. An empty file name marks an entry as unnamed until NameUnnamed fills it in or
 * RemoveUnnamed drops it.
 */
#include "model/history_list.h"

#include <stdexcept>
#include <utility>

namespace qel {

void HistoryList::Push(int32_t caretPos, int32_t pageID, const std::string& fileName) {
  entries_.push_back({caretPos, pageID, fileName});
}

bool HistoryList::Pop(int32_t& caretPos, int32_t& pageID, std::string& fileName) {
  if (entries_.empty()) {
    // caretPos keeps the caller's value here, unlike the other two.
    pageID = 0;
    fileName.clear();
    return false;
  }
  History& last = entries_.back();
  caretPos = last.CaretPos;
  pageID = last.PageID;
  // last refers into the vector, so the name must be moved out before pop_back destroys the entry.
  fileName = std::move(last.FileName);
  entries_.pop_back();
  return true;
}

const History& HistoryList::Items(int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("HistoryList index out of range");
  return entries_[static_cast<size_t>(index)];
}

void HistoryList::NameUnnamed(const std::string& fileName) {
  for (History& entry : entries_) {
    if (entry.FileName.empty()) entry.FileName = fileName;
  }
}

void HistoryList::Rename(const std::string& from, const std::string& to) {
  for (History& entry : entries_) {
    if (entry.FileName == from) entry.FileName = to;
  }
}

// The indices returned count positions before the removal, in ascending order: names "", "a", ""
// give 0 and 2.
std::vector<int> HistoryList::RemoveUnnamed() {
  std::vector<int> removed;
  std::vector<History> kept;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].FileName.empty()) {
      removed.push_back(static_cast<int>(i));
    } else {
      kept.push_back(std::move(entries_[i]));
    }
  }
  entries_ = std::move(kept);
  return removed;
}

}  // namespace qel
