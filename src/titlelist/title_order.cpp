#include "titlelist/title_order.h"

#include <QLocale>
#include <string>
#include <utility>

#include "titlelist/title_collation.h"

namespace qel {

namespace {

struct LastOrder {
  std::string locale;
  std::shared_ptr<const TextList> titles;
  std::vector<int> order;
};

// The name under which Qt's collator opens the locale in ICU; empty for the C locale, which Qt
// orders by code point.
std::string CollationLocale() {
  const QLocale locale;
  if (locale.language() == QLocale::C) return std::string();
  return locale.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
}

}  // namespace

const std::vector<int>& SortedTitleOrder(const std::shared_ptr<const TextList>& titles) {
  static LastOrder last;
  std::string locale = CollationLocale();
  if (locale != last.locale || !last.titles ||
      (titles != last.titles && !(*titles == *last.titles))) {
    last.order = CollatedTitleOrder(*titles, locale);
    last.locale = std::move(locale);
  }
  last.titles = titles;
  return last.order;
}

const std::vector<int>& SortedTitleOrder(const TextList& titles) {
  return SortedTitleOrder(std::make_shared<const TextList>(titles));
}

}  // namespace qel
