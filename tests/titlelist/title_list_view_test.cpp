#include "titlelist/title_list_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/sjis_literal.h"

namespace qel {
namespace {

// The rows' own search for typed text finds what the general search of every row's text finds,
// also where a title's first 2n bytes end inside a double-byte character or hold invalid bytes.
TEST(TitleRowsTest, TypedTextFindsTheRowsTheGeneralSearchFinds) {
  const std::vector<std::string> titles{"",
                                        "a",
                                        "Abc",
                                        "abd",
                                        QEL_SJIS("あいう"),
                                        QEL_SJIS("Ａｂｃ"),
                                        QEL_SJIS("ａｂ"),
                                        QEL_SJIS("ｱｲ"),
                                        "x" + QEL_SJIS("日本"),
                                        "\x81",
                                        "\x81\x20z",
                                        "z\x82",
                                        QEL_SJIS("日本語"),
                                        "ABC"};
  TitleRows rows;
  TextList list;
  for (const std::string& title : titles) list.push_back(title);
  rows.Append(list, {});
  const std::vector<QString> typed{
      "",   "a",    "A",  "ab", "abc",    "ABD", "z",    "x",        "x日",
      "あ", "あい", "Ａ", "ａ", "ａｂｃ", "ｱ",   "日本", "日本語の", QString(QChar(0xF781))};
  for (const QString& text : typed) {
    for (int start : {0, 3, 8, 13}) {
      for (int hits : {1, -1}) {
        for (Qt::MatchFlags flags :
             {Qt::MatchFlags(Qt::MatchStartsWith), Qt::MatchStartsWith | Qt::MatchWrap,
              Qt::MatchStartsWith | Qt::MatchWrap | Qt::MatchCaseSensitive}) {
          SCOPED_TRACE(text.toStdString() + " from " + std::to_string(start));
          const QModelIndex from = rows.index(start);
          EXPECT_EQ(rows.match(from, Qt::DisplayRole, text, hits, flags),
                    rows.QAbstractListModel::match(from, Qt::DisplayRole, text, hits, flags));
        }
      }
    }
  }
}

}  // namespace
}  // namespace qel
