#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class CardList;

/// The positions of the pages a user is likely to open next from the page at position current:
/// the next and the previous page, the page Return goes back to (returnID, when it is in this
/// notebook), then the pages the links of the page lead to inside the notebook (fileName,
/// untitled: as following a link decides it), in text order, as many as a few. Each once, never
/// the page itself.
std::vector<int> PagesAhead(const CardList& pages, int current, std::optional<int32_t> returnID,
                            const std::string& fileName, bool untitled);

}  // namespace qel
