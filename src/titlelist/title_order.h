#pragma once

#include <memory>
#include <vector>

#include "titlelist/text_list.h"

namespace qel {

// The order of the rows of a sorted title list (see CollatedTitleOrder) by the collation of the
// user's locale, as a case-insensitive QCollator of that locale orders the titles. The last order
// is kept: opening the list again with no title changed sorts nothing.
const std::vector<int>& SortedTitleOrder(const TextList& titles);
// The same for titles that the caller shares: the same titles as last time are known at once.
const std::vector<int>& SortedTitleOrder(const std::shared_ptr<const TextList>& titles);

}  // namespace qel
