#include "titlelist/title_order.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>
#include <numeric>
#include <random>
#include <string>

#include "platform/qt_text.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

// The order that Qt's collator gives with its own keys, stably: what the list showed before it
// made its keys itself.
std::vector<int> CollatorOrder(const TextList& titles) {
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::vector<QCollatorSortKey> keys;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    keys.push_back(collator.sortKey(ToQString(std::string(titles[i])).toCaseFolded()));
  }
  std::vector<int> order(titles.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]) < 0;
  });
  return order;
}

// Every byte alone and every two-byte sequence with a lead byte: the whole repertoire, cased
// letters of three scripts and two widths, kana, kanji, duplicates that decode with a variation
// selector, and the bytes that decode to reserved code points.
TextList EveryCharacter() {
  TextList titles;
  for (int b = 0; b < 256; ++b) titles.push_back(std::string(1, static_cast<char>(b)));
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail != 0x7F)
        titles.push_back(std::string{static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  return titles;
}

// Titles of characters that collations treat differently, some repeating, some differing only in
// case, many sharing prefixes longer than a word of their keys.
TextList RandomTitles(std::mt19937& random, int count) {
  const std::vector<std::string> alphabet{"a",
                                          "B",
                                          "b",
                                          "Z",
                                          "0",
                                          "9",
                                          " ",
                                          "-",
                                          "_",
                                          ".",
                                          "@",
                                          "\t",
                                          std::string(1, '\0'),
                                          "\x80",
                                          "\xA0",
                                          "\xFD",
                                          "\xB1",
                                          "\xDE",
                                          QEL_SJIS("Ａ"),
                                          QEL_SJIS("ａ"),
                                          QEL_SJIS("あ"),
                                          QEL_SJIS("ア"),
                                          QEL_SJIS("ぱ"),
                                          QEL_SJIS("パ"),
                                          QEL_SJIS("ー"),
                                          QEL_SJIS("日"),
                                          QEL_SJIS("本"),
                                          QEL_SJIS("語"),
                                          QEL_SJIS("題"),
                                          QEL_SJIS("Ω"),
                                          QEL_SJIS("ω"),
                                          QEL_SJIS("Д"),
                                          QEL_SJIS("д"),
                                          QEL_SJIS("①"),
                                          "\x87\x54",
                                          "\xFA\x40",
                                          "\xED\x40",
                                          "\xFA\x5C",
                                          "\xF0\x40"};
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 10);
  std::vector<std::string> titles;
  for (int i = 0; i < count; ++i) {
    if (!titles.empty() && random() % 8 == 0) {
      titles.push_back(titles[random() % titles.size()]);
      continue;
    }
    std::string text = random() % 3 == 0 ? QEL_SJIS("ページの題名 ") : "";
    for (int n = length(random); n > 0; --n) text += alphabet[pick(random)];
    titles.push_back(text);
  }
  TextList list;
  for (const std::string& title : titles) list.push_back(title);
  return list;
}

class SortedTitleOrderTest : public ::testing::Test {
 protected:
  ~SortedTitleOrderTest() override { QLocale::setDefault(saved_); }

 private:
  const QLocale saved_;
};

TEST_F(SortedTitleOrderTest, IgnoresCaseAndKeepsEqualTitlesInPageOrder) {
  for (const char* name : {"C", "ja_JP"}) {
    SCOPED_TRACE(name);
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    EXPECT_EQ(SortedTitleOrder({"b", "A", "a", "", "B", "c", "A"}),
              (std::vector<int>{3, 1, 2, 6, 0, 4, 5}));
  }
}

// Lists of up to 20,000 titles are sorted on one thread, longer ones on several.
TEST_F(SortedTitleOrderTest, SameOrderAsQtsCollatorInEveryLocale) {
  std::mt19937 random(15);
  const TextList every = EveryCharacter();
  for (const char* name : {"C", "ja_JP", "en_US", "de_DE", "sv_SE", "zh_CN"}) {
    SCOPED_TRACE(name);
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    EXPECT_EQ(SortedTitleOrder(every), CollatorOrder(every));
    for (int count : {2000, 2000, 70000}) {
      const TextList titles = RandomTitles(random, count);
      EXPECT_EQ(SortedTitleOrder(titles), CollatorOrder(titles));
    }
  }
}

// Full-width letters equal their half-width ones in Japanese, but come after them by code point.
TEST_F(SortedTitleOrderTest, KeptOrderFollowsAChangedTitleOrLocale) {
  const std::string wideA = QEL_SJIS("Ａ");
  QLocale::setDefault(QLocale(QStringLiteral("ja_JP")));
  EXPECT_EQ(SortedTitleOrder({"b", wideA}), (std::vector<int>{1, 0}));
  QLocale::setDefault(QLocale(QStringLiteral("C")));
  EXPECT_EQ(SortedTitleOrder({"b", wideA}), (std::vector<int>{0, 1}));
  EXPECT_EQ(SortedTitleOrder({"b", "c"}), (std::vector<int>{0, 1}));
  EXPECT_EQ(SortedTitleOrder({"d", "c"}), (std::vector<int>{1, 0}));
}

}  // namespace
}  // namespace qel
