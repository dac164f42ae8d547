#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qel {

// One remembered place.
struct History {
  int32_t CaretPos = 0;  // selection start of the text area when the place was left
  int32_t PageID = 0;
  std::string FileName;  // empty for a notebook never saved
};

// The places left (used as a stack) or the bookmarks (read by index). No limit, no merging of
// equal places.
class HistoryList {
 public:
  void Push(int32_t caretPos, int32_t pageID, const std::string& fileName);
  /// Takes the last entry out. On an empty list: false, pageID 0, fileName empty, caretPos as
  /// the caller had it.
  bool Pop(int32_t& caretPos, int32_t& pageID, std::string& fileName);
  int Count() const { return static_cast<int>(entries_.size()); }
  /// Throws std::out_of_range outside 0..Count()-1.
  const History& Items(int index) const;
  void Clear() { entries_.clear(); }
  /// Gives every entry with an empty file name this one.
  void NameUnnamed(const std::string& fileName);
  /// Gives every entry named from (exactly) the name to: the notebook was renamed.
  void Rename(const std::string& from, const std::string& to);
  /// Removes every entry with an empty file name; returns their former positions, ascending.
  std::vector<int> RemoveUnnamed();

 private:
  std::vector<History> entries_;
};

}  // namespace qel
