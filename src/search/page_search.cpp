/*
 * Walks from the current page towards one end of the list and returns the first hit, or a PageHit
 * of -1 and -1.
 */
#include "search/page_search.h"

#include "model/card_list.h"
#include "text/find_text.h"

namespace qel {

PageHit FindInOtherPages(const CardList& pages, int current, const std::string& pattern,
                         bool matchCase, bool down) {
  const int step = down ? 1 : -1;
  // With 5 pages and current 2, down visits 3 and 4, up visits 1 and 0.
  for (int i = current + step; i >= 0 && i < pages.Count(); i += step) {
    const std::string& text = pages.Items(i).Text;
    const int offset =
        down ? FindForward(0, pattern, text, matchCase)
             : FindBackward(static_cast<int>(text.size()) - 1, pattern, text, matchCase);
    if (offset >= 0) return {i, offset};
  }
  return {};
}

}  // namespace qel
