/*
 * Tests the list window on its own, built on the fixture's main form without running a command.
 * The first test pins the state right after construction: geometry, fonts, captions, tab order and
 * popup menu. The second fills rows through AddRows and checks that titles and link texts stay
 * paired, whether rows are sorted, kept in order or exchanged.
 */
#include "titlelist/frm_list.h"

#include <QMenu>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "title_list_fixture.h"
#include "titlelist/title_list_view.h"

namespace qel::test {
namespace {

TEST_F(TitleListTest, ControlsAtTheirPlaces) {
  TfrmList list(*form);
  EXPECT_EQ(list.windowTitle(), QStringLiteral("リストフォーム"));
  EXPECT_EQ(list.frameGeometry(), QRect(271, 130, 328, 372));
  EXPECT_EQ(list.font().pixelSize(), 12);
  EXPECT_EQ(list.TitleList->font().pixelSize(), 15);
  // The title list uses the main window's Japanese faces.
  EXPECT_EQ(list.font().families(), form->font().families());
  EXPECT_EQ(list.TitleList->font().families(), form->font().families());
  EXPECT_EQ(list.TitleList->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_TRUE(list.Sorted);

  struct Expected {
    QPushButton* button;
    const char* caption;
    QRect geometry;
    const char* hint;
    bool shown;
  };
  // Before a command configures the window just the exit button is usable; the others are hidden
  // and disabled as well.
  for (const Expected& d : {
           Expected{list.btnExit, "終了", {0, 0, 64, 25}, "", true},
           Expected{list.BtnJump, "ジャンプ", {64, 0, 64, 25}, "", false},
           Expected{list.BtnInsert,
                    "貼り込み",
                    {64, 24, 64, 25},
                    "カーソル位置へリンクを貼り込みます",
                    false},
           Expected{
               list.BtnCopy, "コピー", {128, 24, 64, 25}, "リンクをクリップボードにコピー", false},
           Expected{list.BtnUp, "上へ", {64, 48, 64, 25}, "", false},
           Expected{list.BtnDown, "下へ", {128, 48, 64, 25}, "", false},
       }) {
    SCOPED_TRACE(d.caption);
    EXPECT_EQ(d.button->text(), QString::fromUtf8(d.caption));
    EXPECT_EQ(d.button->geometry(), d.geometry);
    EXPECT_EQ(d.button->toolTip(), QString::fromUtf8(d.hint));
    EXPECT_EQ(d.button->statusTip(), QString::fromUtf8(d.hint));
    // The window is never shown here, so isVisible would be false for any button; isVisibleTo asks
    // whether it would appear along with its window.
    EXPECT_EQ(d.button->isVisibleTo(&list), d.shown);
    EXPECT_EQ(d.button->isEnabled(), d.shown);
    // In a Qt dialog a default button takes Enter pressed in another control, and the title list
    // needs that key for itself.
    EXPECT_FALSE(d.button->autoDefault() || d.button->isDefault());
  }

  const std::vector<QWidget*> tabOrder{list.TitleList, list.btnExit, list.BtnCopy, list.BtnJump,
                                       list.BtnInsert, list.BtnDown, list.BtnUp};
  std::vector<QWidget*> chain{list.TitleList};
  // Qt's focus chain is a ring that may also hold inner widgets, so the walk ends on returning to
  // the list and keeps just the controls of interest.
  for (QWidget* w = list.TitleList->nextInFocusChain(); w != list.TitleList;
       w = w->nextInFocusChain()) {
    if (std::find(tabOrder.begin(), tabOrder.end(), w) != tabOrder.end()) chain.push_back(w);
  }
  EXPECT_EQ(chain, tabOrder);

  QStringList items;
  for (QAction* item : list.ListPopupMenu->actions()) items << item->text();
  EXPECT_EQ(items, (QStringList{"貼り込み", "コピー", "ジャンプ"}));
  EXPECT_EQ(list.ListPopupMenu->actions(),
            (QList<QAction*>{list.mnuInsert, list.mnuCopy, list.mnuJump}));
}

TEST_F(TitleListTest, SortedRowsKeepTheirLinkTextsAndUnsortedRowsTheirOrder) {
  TfrmList list(*form);
  // Titles and IDs pair up by index: b is 7, a is 8, B is 9. The expected order ignores case, and
  // the tied "b" and "B" stay as given; byte order would put "B" first.
  list.AddRows(std::make_shared<const TextList>(TextList{"b", "a", "B"}), {7, 8, 9}, "F.QEL");
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"a", "b", "B"}));
  EXPECT_EQ(list.Links(),
            (std::vector<std::string>{"a\t<F.QEL*8>\r\n", "b\t<F.QEL*7>\r\n", "B\t<F.QEL*9>\r\n"}));

  list.ClearRows();
  // Set while the list is empty, before the rows it applies to are added. The empty file name then
  // leaves nothing between "<" and "*".
  list.Sorted = false;
  list.AddRows(std::make_shared<const TextList>(TextList{"b", "a"}), {3, 4}, "");
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(list.Links(), (std::vector<std::string>{"b\t<*3>\r\n", "a\t<*4>\r\n"}));
  // A moved row takes its link with it.
  list.TitleList->Rows().Exchange(0, 1);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(list.Links(), (std::vector<std::string>{"a\t<*4>\r\n", "b\t<*3>\r\n"}));
}

}  // namespace
}  // namespace qel::test
