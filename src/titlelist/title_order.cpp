#include "titlelist/title_order.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace qel {

std::vector<int> SortedTitleOrder(const QStringList& titles) {
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::vector<int> order(static_cast<std::size_t>(titles.size()));
  std::iota(order.begin(), order.end(), 0);
  // compare() rather than sort keys: in the C locale Qt's sort keys do not ignore case.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return collator.compare(titles[a], titles[b]) < 0; });
  return order;
}

}  // namespace qel
