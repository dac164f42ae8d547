#include "titlelist/title_order.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>
#include <numeric>
#include <random>

namespace qel {
namespace {

TEST(SortedTitleOrderTest, IgnoresCaseAndKeepsEqualTitlesInPageOrder) {
  const std::vector<QString> titles{"b", "A", "a", "", "B", "c", "A"};
  EXPECT_EQ(SortedTitleOrder(titles.size(), [&](std::size_t i) { return titles[i]; }),
            (std::vector<int>{3, 1, 2, 6, 0, 4, 5}));
}

// The order that Qt's collator gives with its own keys, stably.
std::vector<int> CollatorOrder(const std::vector<QString>& titles) {
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::vector<QCollatorSortKey> keys;
  for (const QString& title : titles) keys.push_back(collator.sortKey(title.toCaseFolded()));
  std::vector<int> order(titles.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]) < 0;
  });
  return order;
}

// Titles of characters that collations treat differently: both cases, widths, kana, kanji,
// accents precomposed and combining, ß, NUL, a private-use character and one beyond 16 bits;
// some titles repeat, some differ only in case, many share long prefixes.
std::vector<QString> RandomTitles(std::mt19937& random, int count) {
  const std::vector<char32_t> alphabet{
      U'a',  U'B',  U'b',  U'Z',  U'0',      U'9',      U' ',          U'-',      U'_',
      U'.',  U'@',  U'\t', U'\0', U'é',      U'e',      U'\u0301',     U'\u0323', U'ß',
      U's',  U'Ａ', U'ａ', U'あ', U'ア',     U'ｱ',      U'ぱ',         U'パ',     U'ー',
      U'日', U'本', U'語', U'題', U'\uE000', U'\uFFFD', U'\U0001F600', U'①',      U'ⅰ'};
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 10);
  std::vector<QString> titles;
  for (int i = 0; i < count; ++i) {
    if (!titles.empty() && random() % 8 == 0) {
      QString again = titles[random() % titles.size()];
      titles.push_back(random() % 2 ? again.toUpper() : again);
      continue;
    }
    std::u32string text = random() % 3 == 0 ? U"ページの題名 " : U"";
    for (int n = length(random); n > 0; --n) text += alphabet[pick(random)];
    titles.push_back(QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())));
  }
  return titles;
}

TEST(SortedTitleOrderTest, SameOrderAsQtsCollatorInEveryLocale) {
  const QLocale saved;
  std::mt19937 random(15);
  for (const char* name : {"C", "ja_JP", "en_US", "de_DE", "sv_SE", "zh_CN"}) {
    SCOPED_TRACE(name);
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    for (int round = 0; round < 4; ++round) {
      const std::vector<QString> titles = RandomTitles(random, 2000);
      EXPECT_EQ(SortedTitleOrder(titles.size(), [&](std::size_t i) { return titles[i]; }),
                CollatorOrder(titles));
    }
  }
  QLocale::setDefault(saved);
}

}  // namespace
}  // namespace qel
