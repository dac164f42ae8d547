#pragma once

#include <QString>
#include <vector>

namespace qel {

// The order of the rows of a sorted title list: positions into titles, by the collation of the
// user's locale with case ignored. Titles that compare equal keep their order, so pages of the
// same title stand in page-list order.
std::vector<int> SortedTitleOrder(const std::vector<QString>& titles);

}  // namespace qel
