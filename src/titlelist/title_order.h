#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

namespace qel {

// The order of the rows of a sorted title list: positions 0 .. count - 1 of the titles that
// title(i) gives, by the collation of the user's locale with case ignored. Titles that compare
// equal keep their order, so pages of the same title stand in page-list order. Each title is
// asked for once.
std::vector<int> SortedTitleOrder(std::size_t count,
                                  const std::function<QString(std::size_t)>& title);

}  // namespace qel
