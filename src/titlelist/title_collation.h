#pragma once

#include <string_view>
#include <vector>

#include "titlelist/text_list.h"

namespace qel {

// The order of the rows of a sorted title list: positions 0 .. size() - 1 of the CP932 titles,
// by the collation of the ICU locale with case ignored (the strength, normalization and
// punctuation settings that a case-insensitive QCollator of that locale uses). An empty locale
// stands for the C locale: case-folded titles in code point order, each only up to a NUL if it
// holds one (as Qt compares them). Titles that compare equal keep
// their order, so pages of the same title stand in page-list order. A locale that ICU cannot open
// leaves every title equal, as Qt's collator does.
//
// The keys are built on several threads into one buffer each and sorted as indices.
std::vector<int> CollatedTitleOrder(const TextList& titles, std::string_view locale);

}  // namespace qel
