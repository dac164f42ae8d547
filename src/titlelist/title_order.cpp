#include "titlelist/title_order.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace qel {

std::vector<int> SortedTitleOrder(const QStringList& titles) {
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // One key per title makes each of the n log n comparisons cheap. Qt's keys ignore the case
  // setting in the C locale, so the titles are case-folded first; folding changes nothing for
  // a collator that already ignores case.
  std::vector<QCollatorSortKey> keys;
  keys.reserve(static_cast<std::size_t>(titles.size()));
  for (const QString& title : titles) keys.push_back(collator.sortKey(title.toCaseFolded()));
  std::vector<int> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]) < 0;
  });
  return order;
}

}  // namespace qel
