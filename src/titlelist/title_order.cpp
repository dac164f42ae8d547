#include "titlelist/title_order.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>

namespace qel {

namespace {

// A key beside its position: the sort moves the pairs, and each comparison reaches one key
// without a detour through the positions.
struct KeyedPosition {
  QCollatorSortKey key;
  int position;
};

}  // namespace

std::vector<int> SortedTitleOrder(std::size_t count,
                                  const std::function<QString(std::size_t)>& title) {
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // One key per title makes each of the n log n comparisons cheap. Qt's keys ignore the case
  // setting in the C locale, so the titles are case-folded first; folding changes nothing for
  // a collator that already ignores case.
  std::vector<KeyedPosition> keyed;
  keyed.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    keyed.push_back({collator.sortKey(title(i).toCaseFolded()), static_cast<int>(i)});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const KeyedPosition& a, const KeyedPosition& b) {
    return a.key.compare(b.key) < 0;
  });
  std::vector<int> order;
  order.reserve(keyed.size());
  for (const KeyedPosition& k : keyed) order.push_back(k.position);
  return order;
}

}  // namespace qel
