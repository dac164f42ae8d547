/*
 * Compares two orders of pages and merges two orders into one. OrderMoved walks both sequences
 * once, stepping over keys that only one holds. MergeOrder builds a linked list, first from lead,
 * then with the gaps filled from follow, and keeps an iterator per page so that it finds
 * neighbours without searching.
 */
#include "merge/page_order.h"

#include <list>
#include <unordered_set>

namespace qel {

bool OrderMoved(std::span<const uint64_t> base, std::span<const uint64_t> side) {
  const std::unordered_set<uint64_t> inBase(base.begin(), base.end());
  const std::unordered_set<uint64_t> inSide(side.begin(), side.end());
  std::size_t b = 0;
  for (uint64_t key : side) {
    if (!inBase.contains(key)) continue;
    while (b < base.size() && !inSide.contains(base[b])) ++b;
    // A key that side holds more often than base also ends here and counts as a move.
    if (b == base.size() || base[b] != key) return true;
    ++b;
  }
  return false;
}

std::vector<int> MergeOrder(std::span<const int> lead, std::span<const int> follow, int count) {
  std::list<int> order;
  std::vector<std::list<int>::iterator> placed(static_cast<std::size_t>(count), order.end());
  auto place = [&](int page, std::list<int>::iterator before) {
    placed[static_cast<std::size_t>(page)] = order.insert(before, page);
  };
  for (int page : lead) {
    if (page >= 0 && placed[static_cast<std::size_t>(page)] == order.end())
      place(page, order.end());
  }
  // Where the next page of follow that lead lacks goes: after the last page of follow seen.
  std::list<int>::iterator next = order.begin();
  // With lead 0 1 2 and follow 0 3 1, page 0 sets next to page 1, so 3 goes in before it: 0 3 1 2.
  for (int page : follow) {
    if (page < 0) continue;
    auto& at = placed[static_cast<std::size_t>(page)];
    if (at == order.end()) place(page, next);
    next = std::next(at);
  }
  for (int page = 0; page < count; ++page) {
    if (placed[static_cast<std::size_t>(page)] == order.end()) place(page, order.end());
  }
  return {order.begin(), order.end()};
}

}  // namespace qel
