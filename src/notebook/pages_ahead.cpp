/*
 * Builds one ordered list of page positions from the neighbours, the return page and the page's
 * links, passing each candidate through a single filter.
 */
#include "notebook/pages_ahead.h"

#include <algorithm>
#include <string_view>

#include "model/card_list.h"
#include "text/link_scan.h"
#include "text/link_target.h"
#include "text/mbstring.h"

namespace qel {

std::vector<int> PagesAhead(const CardList& pages, int current, std::optional<int32_t> returnID,
                            const std::string& fileName, bool untitled) {
  std::vector<int> ahead;
  auto add = [&](int index) {
    // Candidates may lie outside the list: at position 0, current - 1 is -1 and is dropped here.
    if (index >= 0 && index < pages.Count() && index != current &&
        std::find(ahead.begin(), ahead.end(), index) == ahead.end()) {
      ahead.push_back(index);
    }
  };
  add(current + 1);
  add(current - 1);
  if (returnID) add(pages.IndexOfID(*returnID));
  if (current < 0 || current >= pages.Count()) return ahead;
  // A page of many links: the first few.
  constexpr std::size_t kMostPages = 16;
  ForEachLink(pages.Items(current).Text, [&](const Link& link) {
    // The cap counts the neighbours and the return page too: with all three in, at most 13 links
    // are added.
    if (ahead.size() >= kMostPages || link.id.empty() ||
        !IsOpenNotebook(LinkNotebook(link.file, fileName, untitled), fileName)) {
      return;
    }
    add(pages.IndexOfID(StrToIntTrunc(std::string(link.id))));
  });
  return ahead;
}

}  // namespace qel
