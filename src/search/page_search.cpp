#include "search/page_search.h"

#include "model/card_list.h"
#include "search/find_text.h"
#include "text/sjis_case.h"

namespace qel {

PageHit FindInOtherPages(const CardList& pages, int current, const std::string& pattern,
                         bool matchCase, bool down) {
  std::string upper;
  const int step = down ? 1 : -1;
  for (int i = current + step; i >= 0 && i < pages.Count(); i += step) {
    const std::string* text = &pages.Items(i).Text;
    if (!matchCase) {
      UpperCaseSingleByte(*text, upper);
      text = &upper;
    }
    const int offset = down ? FindForward(0, pattern, *text)
                            : FindBackward(static_cast<int>(text->size()) - 1, pattern, *text);
    if (offset >= 0) return {i, offset};
  }
  return {};
}

}  // namespace qel
