#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qel {

/// Whether side holds the pages that it shares with base (by key) in another order than base:
/// pages added or removed are no move.
bool OrderMoved(std::span<const uint64_t> base, std::span<const uint64_t> side);

/// The order of a merge's pages, numbered 0 to count - 1, from two sides' orders of them (-1 for
/// a page of that side that is not in the result): the pages of lead in its order, and each page
/// of follow that lead lacks right after the page before it in follow, or first when none is.
/// Every page appears once; a page that neither side holds goes last.
std::vector<int> MergeOrder(std::span<const int> lead, std::span<const int> follow, int count);

}  // namespace qel
