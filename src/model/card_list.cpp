/*
 * Keeps the pages of a notebook and the register of their IDs in step. Each page is held through
 * its own pointer, so moving entries within the vector leaves references to pages valid. Changes
 * to the list raise revision_, and those that add, remove or move pages also set orderChanged_,
 * while Clear and BeginPartLoad reset it. Loading in two parts needs BeginPartLoad before
 * FinishPartLoad.
 */
#include "model/card_list.h"

#include <algorithm>
#include <string>
#include <utility>

#include "model/list_index_error.h"
#include "text/sjis_literal.h"

namespace qel {

void CardList::CheckIndex(int index, int limit) const {
  if (index < 0 || index >= limit) ThrowListIndexError(index);
}

CardData& CardList::Items(int index) {
  CheckIndex(index, Count());
  return *pages_[index];
}

const CardData& CardList::Items(int index) const {
  CheckIndex(index, Count());
  return *pages_[index];
}

void CardList::Exchange(int a, int b) {
  CheckIndex(a, Count());
  CheckIndex(b, Count());
  std::swap(pages_[a], pages_[b]);
  orderChanged_ = true;
  ++revision_;
}

int CardList::InsertCard(int index) {
  // The limit is one past the last index, so that Count() appends.
  CheckIndex(index, Count() + 1);
  auto page = std::make_unique<CardData>();
  // Room first, so that the insert cannot fail once the ID is taken; grown by doubling, as an
  // exact reserve would copy the whole list on every append.
  if (pages_.size() == pages_.capacity()) pages_.reserve(std::max<size_t>(16, 2 * pages_.size()));
  page->ID = IDs.NewID();
  page->Unsaved = true;
  pages_.insert(pages_.begin() + index, std::move(page));
  orderChanged_ = true;
  ++revision_;
  return index;
}

bool CardList::RemoveCard(int index) {
  // An empty list returns false without a warning, whatever the index.
  if (pages_.empty()) return false;
  if (index < 0 || index >= Count()) {
    if (sink_ != nullptr) {
      sink_->ExclamationBeep();
      sink_->Warning(QEL_SJIS("CardList.RemoveCard インデックスが有効範囲に無い") +
                     "\r\nindex:" + std::to_string(index));
    }
    return false;
  }
  IDs.RemoveID(pages_[index]->ID);
  pages_.erase(pages_.begin() + index);
  orderChanged_ = true;
  ++revision_;
  // The old ID is already released here: removing a sole page with ID 7 leaves an empty page with
  // ID 1. The revision then grows by two.
  if (pages_.empty()) InsertCard(0);
  return true;
}

void CardList::PutCard(int index, CardData page) {
  CheckIndex(index, Count() + 1);
  auto put = std::make_unique<CardData>(std::move(page));
  // A full list of 16 pages gets room for 32. With the room made, the insert below only moves
  // pointers and cannot fail after AddID has registered the ID.
  if (pages_.size() == pages_.capacity()) pages_.reserve(std::max<size_t>(16, 2 * pages_.size()));
  put->Unsaved = true;
  IDs.AddID(put->ID);
  pages_.insert(pages_.begin() + index, std::move(put));
  orderChanged_ = true;
  ++revision_;
}

CardData CardList::TakeCard(int index) {
  CheckIndex(index, Count());
  // Moved out first, since erase destroys the page object; references to it end here.
  CardData page = std::move(*pages_[index]);
  IDs.RemoveID(page.ID);
  pages_.erase(pages_.begin() + index);
  orderChanged_ = true;
  ++revision_;
  return page;
}

void CardList::Clear() {
  pages_.clear();
  IDs.Clear();
  FileName.clear();
  Identity = {};
  orderChanged_ = false;
  // Counts on instead of restarting, so a revision noted before Clear does not come up again.
  ++revision_;
}

void CardList::MarkChanged(int index) {
  // Items checks the index and throws before the revision grows.
  Items(index).Unsaved = true;
  ++revision_;
}

// Both vectors are built before the list is touched, so running out of memory there leaves the old
// pages and IDs in place. Unsaved stays as each page brings it.
void CardList::ReplacePages(std::vector<CardData> pages) {
  std::vector<std::unique_ptr<CardData>> replacement;
  replacement.reserve(pages.size());
  std::vector<int32_t> ids;
  ids.reserve(pages.size());
  for (CardData& page : pages) {
    ids.push_back(page.ID);
    replacement.push_back(std::make_unique<CardData>(std::move(page)));
  }
  IDs.Assign(std::move(ids));
  pages_.swap(replacement);
  orderChanged_ = true;
  ++revision_;
}

void CardList::BeginPartLoad(std::vector<std::unique_ptr<CardData>> pages, std::string fileName) {
  std::vector<int32_t> ids;
  // Gathered before the swap, after which pages holds the old list.
  for (const auto& page : pages) ids.push_back(page->ID);
  pages_.swap(pages);
  IDs.Assign(std::move(ids));
  FileName = std::move(fileName);
  Identity = {};
  orderChanged_ = false;
  ++revision_;
}

// orderChanged_ is left alone, so that pages moved or added since BeginPartLoad still count as a
// change.
void CardList::FinishPartLoad(std::vector<std::unique_ptr<CardData>> rest, IDList ids,
                              const FileIdentity& identity,
                              const std::vector<std::string>& damage) {
  pages_.reserve(pages_.size() + rest.size());
  for (auto& page : rest) pages_.push_back(std::move(page));
  // Replaces the register instead of adding to it, so ids must cover the pages already in the list
  // as well as rest. The assignment also brings the sink of ids, hence the list's own is set
  // again.
  IDs = std::move(ids);
  IDs.SetMessageSink(sink_);
  Identity = identity;
  ++revision_;
  if (sink_ == nullptr) return;
  // Sent last, when the list is already complete.
  for (const std::string& warning : damage) sink_->Warning(warning);
}

int CardList::IndexOfTitle(const std::string& title) const {
  for (int i = 0; i < Count(); ++i) {
    if (pages_[i]->Title == title) return i;
  }
  return -1;
}

// IDs may repeat; of two pages with ID 5 the one nearer the front is found.
int CardList::IndexOfID(int32_t id) const {
  for (int i = 0; i < Count(); ++i) {
    if (pages_[i]->ID == id) return i;
  }
  return -1;
}

// The ID register warns by itself, so it needs the same sink. The pointer is not owned and must
// outlive its use here.
void CardList::SetMessageSink(MessageSink* sink) {
  sink_ = sink;
  IDs.SetMessageSink(sink);
}

}  // namespace qel
