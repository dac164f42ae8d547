/*
 * Keeps the IDs in use as an ascending vector, duplicates included. Adding inserts at the sorted
 * place and bulk assignment sorts first, because the search for a free ID relies on that order.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/card_list.h"
#include "model/list_index_error.h"
#include "text/sjis_literal.h"

namespace qel {

int32_t IDList::NewID() {
  int32_t candidate = 1;
  // Stops at the first gap: 1, 2, 4 gives 3, and an empty list gives 1.
  for (int32_t id : ids_) {
    if (id > candidate) break;
    ++candidate;
  }
  AddID(candidate);
  return candidate;
}

void IDList::AddID(int32_t id) { ids_.insert(std::upper_bound(ids_.begin(), ids_.end(), id), id); }

void IDList::RemoveID(int32_t id) {
  auto it = std::find(ids_.begin(), ids_.end(), id);
  if (it == ids_.end()) {
    if (sink_ != nullptr) sink_->Warning(QEL_SJIS("IDList.RemoveID ID削除エラー"));
    return;
  }
  ids_.erase(it);
}

void IDList::Clear() { ids_.clear(); }

void IDList::Assign(std::vector<int32_t> ids) {
  // A notebook whose pages were never reordered brings its IDs ascending; IDs given out first-free
  // lie close together, where counting them beats comparing them.
  if (!std::is_sorted(ids.begin(), ids.end())) {
    const auto [low, high] = std::minmax_element(ids.begin(), ids.end());
    // Widened to 64 bits, since the span between two int32_t values can overflow 32.
    const uint64_t range = static_cast<uint64_t>(int64_t{*high} - *low) + 1;
    if (range <= 4 * ids.size()) {
      // Copied out, as low points into the vector that fill_n overwrites. For 3, 1, 2, 2 the
      // counts are 1, 2, 1 and the result is 1, 2, 2, 3.
      const int32_t first = *low;
      std::vector<uint32_t> counts(range);
      for (int32_t id : ids) ++counts[static_cast<uint64_t>(int64_t{id} - first)];
      auto out = ids.begin();
      for (uint64_t i = 0; i < range; ++i) {
        out = std::fill_n(out, counts[i], static_cast<int32_t>(first + static_cast<int64_t>(i)));
      }
    } else {
      std::sort(ids.begin(), ids.end());
    }
  }
  ids_ = std::move(ids);
}

int32_t IDList::operator[](int index) const {
  if (index < 0 || index >= Count()) ThrowListIndexError(index);
  return ids_[index];
}

}  // namespace qel
