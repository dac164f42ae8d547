#include "titlelist/title_list_view.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <memory>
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
  auto list = std::make_shared<TextList>();
  for (const std::string& title : titles) list->push_back(title);
  rows.Set(list, {});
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

// A list longer than one slice of its layout reaches its last row once it has been laid out:
// the slices laid out after the first showing cover every row, with the scroll bar to match.
TEST(TitleListViewTest, ALongListScrollsToItsLastRowAndBack) {
  auto titles = std::make_shared<TextList>();
  for (int i = 0; i < 25000; ++i) titles->push_back("t" + std::to_string(i));
  TitleListView view(nullptr);
  view.Rows().Set(titles, {});
  view.resize(200, 100);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.visualRect(view.Rows().index(24999)).isValid(); }));
  view.setFocus();
  view.setCurrentRow(0);
  QTest::keyClick(&view, Qt::Key_End);
  EXPECT_EQ(view.currentRow(), 24999);
  EXPECT_TRUE(view.viewport()->rect().intersects(view.visualRect(view.currentIndex())));
  EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
  QTest::keyClick(&view, Qt::Key_Home);
  EXPECT_EQ(view.currentRow(), 0);
  EXPECT_EQ(view.verticalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace qel
