/*
 * Runs the three main-window commands that open the title list: title search, link insertion and
 * page editing. A test sets up pages, hands OnListWindow a callback that acts in the window, and
 * then calls the command; results in the main form are checked once the command has returned.
 * Parameterised tests hold for the three uses alike, the others follow one use in detail. Between
 * them they cover the stored window bounds, keyboard and mouse, links that follow page IDs, and
 * moves that must keep the shown page, its edits and the history in step.
 */
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "model/history_list.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "platform/qt_text.h"
#include "support/accessible_names.h"
#include "support/temp_dir.h"
#include "text/sjis_literal.h"
#include "title_list_fixture.h"
#include "titlelist/title_list_view.h"

namespace qel::test {
namespace {

using Command = void (TfrmMain::*)();

// The events of a real double-click: QTest::mouseDClick leaves out the first release, and the
// view then takes the second press for a fresh one.
void DoubleClickRow(TfrmList& list, int row) {
  // An item view receives its mouse events on the viewport, and visualRect is in viewport
  // coordinates too, so the point needs no conversion.
  QWidget* viewport = list.TitleList->viewport();
  const QPoint at = list.TitleList->visualRect(list.TitleList->model()->index(row, 0)).center();
  QTest::mousePress(viewport, Qt::LeftButton, {}, at);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
  QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(at),
                          QPointF(viewport->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
  QApplication::sendEvent(viewport, &doubleClick);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}
using ListButton = QPushButton* TfrmList::*;

// What sets one command apart from the others, although they open the same window. The buttons are
// member pointers because no window exists yet when these constants are built.
struct Use {
  const char* name;
  Command command;
  const char* caption;
  int32_t listMode;
  std::vector<ListButton> shown;
  bool sorted;
  // Whether the memo has the focus after the window closes, when the title field had it before.
  bool focusToMemo;
};

const Use kTitleSearch{"TitleSearch",
                       &TfrmMain::ButTitleClick,
                       "タイトル検索",
                       TfrmList::JumpMode,
                       {&TfrmList::BtnJump},
                       true,
                       true};
const Use kLinkInsertion{"LinkInsertion",
                         &TfrmMain::mnuLinkInsertClick,
                         "リンク貼り付け",
                         TfrmList::InsertMode,
                         {&TfrmList::BtnInsert, &TfrmList::BtnCopy},
                         true,
                         false};
// Uses jump mode without showing the jump button, so Enter and double-click still jump. Rows are
// unsorted, so a row number is also the page's index, which fits moving pages up and down.
const Use kPageEditing{"PageEditing",
                       &TfrmMain::mnuPageEditClick,
                       "ページ編集",
                       TfrmList::JumpMode,
                       {&TfrmList::BtnUp, &TfrmList::BtnDown},
                       false,
                       true};

// Google Test calls this to describe the parameter; without it the struct would be dumped as raw
// bytes.
void PrintTo(const Use& use, std::ostream* os) { *os << use.name; }

// The fixture base carries no parameter, so WithParamInterface adds one while the plain tests go
// on using TitleListTest.
class EveryUseTest : public TitleListTest, public testing::WithParamInterface<Use> {
 protected:
  // Looks up the form at the time of the call, so it also works after a test has replaced the
  // form.
  void Open() { (form.get()->*GetParam().command)(); }
};

INSTANTIATE_TEST_SUITE_P(Uses, EveryUseTest,
                         testing::Values(kTitleSearch, kLinkInsertion, kPageEditing),
                         [](const testing::TestParamInfo<Use>& info) { return info.param.name; });

TEST_P(EveryUseTest, ConfiguresTheWindowAndFillsOneRowPerPage) {
  // Pages get the IDs 1, 2, 3 and so on in this order. The titles include an empty one, a pair
  // differing just in case and a Japanese one, to exercise the sort.
  SetPages({"b", "A", "", "a", QEL_SJIS("目次")});
  form->ShowPage(1, false);
  // Gives the focus a known place other than the memo, so that the last check can tell whether the
  // command moved it.
  Control<ByteLineEdit>(*form, "TitleEdit")->setFocus();
  const Use& use = GetParam();
  OnListWindow([&](TfrmList& list) {
    EXPECT_EQ(list.windowTitle(), QString::fromUtf8(use.caption));
    EXPECT_EQ(list.ListMode, use.listMode);
    EXPECT_EQ(list.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint),
              Qt::WindowFlags());
    EXPECT_TRUE(list.windowFlags() & Qt::WindowCloseButtonHint);
    for (ListButton button : {&TfrmList::BtnJump, &TfrmList::BtnInsert, &TfrmList::BtnCopy,
                              &TfrmList::BtnUp, &TfrmList::BtnDown}) {
      QPushButton* control = list.*button;
      // A button outside the use's list must be both hidden and disabled. Those shown move up to
      // the top row, whichever row they were built in.
      const bool shown = std::find(use.shown.begin(), use.shown.end(), button) != use.shown.end();
      EXPECT_EQ(control->isVisible(), shown) << control->text().toStdString();
      EXPECT_EQ(control->isEnabled(), shown) << control->text().toStdString();
      if (shown) {
        EXPECT_EQ(control->y(), 0) << control->text().toStdString();
      }
    }
    EXPECT_EQ(list.btnExit->geometry(), QRect(0, 0, 64, 25));
    EXPECT_EQ(list.BtnJump->x(), 64);
    EXPECT_EQ(list.BtnInsert->x(), 64);
    EXPECT_EQ(list.BtnCopy->x(), 128);
    EXPECT_EQ(list.BtnUp->x(), 64);
    EXPECT_EQ(list.BtnDown->x(), 128);
    // Unlike the buttons, the popup items stay available in each use.
    for (QAction* item : {list.mnuInsert, list.mnuCopy, list.mnuJump}) {
      EXPECT_TRUE(item->isVisible() && item->isEnabled()) << item->text().toStdString();
    }
    // Sorted, "A" and "a" tie and keep their page order; unsorted, the rows are the pages as they
    // stand.
    const std::vector<std::string> expected =
        use.sorted ? std::vector<std::string>{"", "A", "a", "b", QEL_SJIS("目次")}
                   : std::vector<std::string>{"b", "A", "", "a", QEL_SJIS("目次")};
    EXPECT_EQ(Rows(list), expected);
    ASSERT_EQ(list.Links().size(), expected.size());
    for (std::size_t row = 0; row < expected.size(); ++row) {
      // The titles are distinct, so looking one up gives the right page. The ID, not the row or
      // index, belongs in the link; the notebook has no file name yet, hence none before the star.
      const int32_t id =
          State(*form).CardList().Items(State(*form).CardList().IndexOfTitle(expected[row])).ID;
      EXPECT_EQ(list.RowLink(static_cast<int>(row)),
                expected[row] + "\t<*" + std::to_string(id) + ">\r\n");
    }
    EXPECT_EQ(list.TitleList->font(), Control<ByteMemo>(*form, "MainMemo")->font());
    EXPECT_EQ(list.TitleList->geometry(), QRect(0, 24, list.width(), list.height() - 24));
  });
  Open();
  // Opened and closed at once: only the bounds may change.
  EXPECT_EQ(PageIDs(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(State(*form).CurrentIndex(), 1);
  EXPECT_EQ(Control<ByteLineEdit>(*form, "TitleEdit")->Text(), "A");
  EXPECT_FALSE(State(*form).Notebook().Modified());
  EXPECT_EQ(form->focusWidget() == Control<ByteMemo>(*form, "MainMemo"), use.focusToMemo);
}

TEST_P(EveryUseTest, OpensExactlyWhereTheLastUseLeftIt) {
  SetPages({"a"});
  // The stored bounds mean the outer frame, title bar included, not the client area.
  State(*form).ListWindowLeft() = 31;
  State(*form).ListWindowTop() = 47;
  State(*form).ListWindowWidth() = 333;
  State(*form).ListWindowHeight() = 222;
  QRect opened;
  QRect left;
  OnListWindow([&](TfrmList& list) {
    // A window system may place a window and add its frame some time after the show, so the frame
    // is read once that has settled.
    WaitUntilPlaced(list);
    opened = list.frameGeometry();
    // Both platforms draw a frame, so client and outer bounds differ.
    EXPECT_NE(list.geometry(), opened);
    // In Qt move sets the corner of the frame but resize the client size, so the frame ends up
    // larger than 410 x 305. The list gets the client height less the 24 pixels above it: 305 - 24
    // = 281.
    list.move(120, 140);
    list.resize(410, 305);
    EXPECT_EQ(list.TitleList->geometry(), QRect(0, 24, 410, 281));
    left = list.frameGeometry();
  });
  Open();
  EXPECT_EQ(opened, QRect(31, 47, 333, 222));
  EXPECT_EQ(left.topLeft(), QPoint(120, 140));
  // Closing must store the frame as it was left. Storing the client size would make the window
  // shrink with each use.
  EXPECT_EQ(QRect(State(*form).ListWindowLeft(), State(*form).ListWindowTop(),
                  State(*form).ListWindowWidth(), State(*form).ListWindowHeight()),
            left);
}

TEST_P(EveryUseTest, EveryControlHasANameAndTheHintsAreDescriptions) {
  SetPages({"a"});
  std::vector<std::string> unnamed;
  QString insertHint;
  OnListWindow([&](TfrmList& list) {
    unnamed = UnnamedControls(list);
    // Read in each use, even where the button is hidden: the hint has to reach assistive tools as
    // a description, not as the name.
    insertHint =
        QAccessible::queryAccessibleInterface(list.BtnInsert)->text(QAccessible::Description);
  });
  Open();
  EXPECT_EQ(unnamed, std::vector<std::string>());
  EXPECT_EQ(insertHint, QStringLiteral("カーソル位置へリンクを貼り込みます"));
}

TEST_F(TitleListTest, BoundsLeftOnAScreenThatIsGoneOpenOnTheScreenAndAreKeptThere) {
  SetPages({"a"});
  // Too far right and above the screen, while the size is one that fits.
  State(*form).ListWindowLeft() = 3000;
  State(*form).ListWindowTop() = -2000;
  State(*form).ListWindowWidth() = 333;
  State(*form).ListWindowHeight() = 222;
  QRect opened;
  OnListWindow([&](TfrmList& list) {
    WaitUntilPlaced(list);
    opened = list.frameGeometry();
  });
  form->ButTitleClick();
  const QRect available = form->screen()->availableGeometry();
  // The size is kept and the window is pushed back to the nearest edges. QRect::right() is left +
  // width - 1, hence the + 1: on an area 1024 wide starting at 0 the window opens at 1023 + 1 -
  // 333 = 691.
  EXPECT_EQ(opened, QRect(available.right() + 1 - 333, available.top(), 333, 222));
  // The corrected bounds replace the stored ones, so the next opening starts from a place on the
  // screen.
  EXPECT_EQ(QRect(State(*form).ListWindowLeft(), State(*form).ListWindowTop(),
                  State(*form).ListWindowWidth(), State(*form).ListWindowHeight()),
            opened);
}

TEST_P(EveryUseTest, EscapeClosesTheWindowWithoutAnAction) {
  SetPages({"a", "b"});
  bool closed = false;
  OnListWindow([&](TfrmList& list) {
    list.TitleList->setFocus();
    // Moves off the first row, so that a jump made by mistake would show another page and be
    // noticed below.
    QTest::keyClick(list.TitleList, Qt::Key_Down);
    QTest::keyClick(list.TitleList, Qt::Key_Escape);
    closed = !list.isVisible();
    // Closes the window if Escape did not, so that a failure does not leave the command waiting.
    if (!closed) list.btnExit->click();
  });
  Open();
  EXPECT_TRUE(closed);
  EXPECT_EQ(State(*form).CurrentIndex(), 0);
  EXPECT_FALSE(Control<ByteMemo>(*form, "MainMemo")->Modified());
}

TEST_P(EveryUseTest, OpensWithTheFirstRowSelectedSoThatEnterActsAtOnce) {
  SetPages({"b", "a"});
  int selected = -1;
  bool focused = false;
  bool closed = false;
  OnListWindow([&](TfrmList& list) {
    // Noted before Enter is pressed, which acts on this row and closes the window.
    selected = list.SelectedRow();
    focused = list.focusWidget() == list.TitleList;
    QTest::keyClick(list.TitleList, Qt::Key_Return);
    closed = !list.isVisible();
  });
  Open();
  EXPECT_EQ(selected, 0);
  EXPECT_TRUE(focused);
  EXPECT_TRUE(closed);
  // The first row is "a" in title order, the second page in page order.
  const std::string firstRowPage = GetParam().sorted ? "a" : "b";
  if (GetParam().listMode == TfrmList::JumpMode) {
    EXPECT_EQ(Control<ByteLineEdit>(*form, "TitleEdit")->Text(), firstRowPage);
  } else {
    // Reached by link insertion alone. Its first row is "a", the second page, so the link
    // "a\t<*2>" and a line end go in at the caret, ahead of the shown page's "text 1".
    EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(),
              firstRowPage + "\t<*" + (firstRowPage == "a" ? "2" : "1") + ">\r\ntext 1");
  }
}

TEST_P(EveryUseTest, NoSelectedRowMeansNoActionAndTheWindowStaysOpen) {
  SetPages({"a", "b"});
  OnListWindow([&](TfrmList& list) {
    list.TitleList->setFocus();
    list.TitleList->clearSelection();
    // A failed ASSERT leaves just this callback, not the whole test.
    ASSERT_EQ(list.SelectedRow(), -1);
    QTest::keyClick(list.TitleList, Qt::Key_Return);
    for (QAction* item : {list.mnuInsert, list.mnuCopy, list.mnuJump}) item->trigger();
    // Called directly, because click() does nothing on a button that the use has disabled.
    list.BtnUpClick();
    list.BtnDownClick();
    list.TitleListDblClick();
    EXPECT_TRUE(list.isVisible());
    list.btnExit->click();
    EXPECT_FALSE(list.isVisible());
  });
  // A known clipboard text shows afterwards that the copy item wrote nothing.
  QGuiApplication::clipboard()->setText("before");
  Open();
  EXPECT_EQ(PageIDs(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(State(*form).CurrentIndex(), 0);
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "text 1");
  EXPECT_FALSE(Control<ByteMemo>(*form, "MainMemo")->Modified());
  EXPECT_FALSE(State(*form).Notebook().Modified());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}

TEST_P(EveryUseTest, PopupItemsActOnTheSelectedRowWhateverTheUse) {
  SetPages({"a", "b", "c"});
  // Picks the row by title and checks that the popup action closes the window; the three openings
  // below differ just in the item.
  const auto pick = [](TfrmList& list, QAction* item) {
    list.TitleList->setCurrentRow(RowOf(list, "c"));
    item->trigger();
    EXPECT_FALSE(list.isVisible());
  };

  OnListWindow([&](TfrmList& list) { pick(list, list.mnuInsert); });
  Open();
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "c\t<*3>\r\ntext 1");
  EXPECT_TRUE(Control<ByteMemo>(*form, "MainMemo")->Modified());

  OnListWindow([&](TfrmList& list) { pick(list, list.mnuCopy); });
  Open();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "c\t<*3>\r\n");

  // The jump comes last because it changes the shown page; the insertion made before it is still
  // unsaved in the memo at this point.
  OnListWindow([&](TfrmList& list) { pick(list, list.mnuJump); });
  Open();
  EXPECT_EQ(State(*form).CurrentIndex(), 2);
  EXPECT_EQ(Control<ByteLineEdit>(*form, "TitleEdit")->Text(), "c");
  // The jump wrote the insertion back into the page it left.
  EXPECT_EQ(State(*form).CardList().Items(0).Text, "c\t<*3>\r\ntext 1");
}

TEST_P(EveryUseTest, BoundsSurviveARestart) {
  QRect left;
  OnListWindow([&](TfrmList& list) {
    list.move(70, 90);
    list.resize(260, 310);
    left = list.frameGeometry();
  });
  Open();
  // The bounds must be stored by now: the assignment below builds the new form before it destroys
  // the old one, so anything saved on destruction would come too late.
  form->FormClose();
  form = std::make_unique<TfrmMain>();
  form->show();
  EXPECT_EQ(QRect(State(*form).ListWindowLeft(), State(*form).ListWindowTop(),
                  State(*form).ListWindowWidth(), State(*form).ListWindowHeight()),
            left);
  QRect opened;
  OnListWindow([&](TfrmList& list) { opened = list.frameGeometry(); });
  Open();
  EXPECT_EQ(opened, left);
}

TEST_F(TitleListTest, EnterOrDoubleClickOnARowShowsItsPageInJumpMode) {
  SetPages({"a", "b", "c"});
  OnListWindow([](TfrmList& list) {
    list.TitleList->setFocus();
    // Typing a letter uses the item view's keyboard search to select the row whose title starts
    // with it.
    QTest::keyClick(list.TitleList, 'c');
    EXPECT_EQ(list.SelectedRow(), 2);
    QTest::keyClick(list.TitleList, Qt::Key_Return);
    EXPECT_FALSE(list.isVisible());
  });
  form->ButTitleClick();
  EXPECT_EQ(State(*form).CurrentIndex(), 2);
  // The jump records the page that was left, by its ID 1, so that the way back does not depend on
  // positions.
  ASSERT_EQ(State(*form).ReturnHistory().Count(), 1);
  EXPECT_EQ(State(*form).ReturnHistory().Items(0).PageID, 1);

  // Page editing shows no Jump button, yet a double-click jumps.
  OnListWindow([](TfrmList& list) {
    DoubleClickRow(list, 1);
    EXPECT_FALSE(list.isVisible());
  });
  form->mnuPageEditClick();
  EXPECT_EQ(State(*form).CurrentIndex(), 1);
  EXPECT_EQ(Control<ByteLineEdit>(*form, "TitleEdit")->Text(), "b");
  // The status panel counts from 1: index 1 of three pages reads "2 : 3".
  EXPECT_EQ(Control<QLabel>(*form, "StatusPanels[0]")->text(), "2 : 3");
}

TEST_F(TitleListTest, EnterOnARowInsertsItsLinkInInsertMode) {
  SetPages({"a", "b"});
  Control<ByteMemo>(*form, "MainMemo")->SetSelection(2, 1);  // "x" of "text 1"
  Control<ByteLineEdit>(*form, "TitleEdit")->setFocus();
  OnListWindow([](TfrmList& list) {
    list.TitleList->setCurrentRow(1);
    QTest::keyClick(list.TitleList, Qt::Key_Enter);
    EXPECT_FALSE(list.isVisible());
  });
  form->mnuLinkInsertClick();
  // The link replaces the selected "x" between "te" and "t 1". It is 8 bytes long with its tab, CR
  // and LF, so the caret ends at 2 + 8 = 10.
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "teb\t<*2>\r\nt 1");
  // The caret stands at the start of the line after the link.
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->SelStart(), 10);
  EXPECT_EQ(Control<ByteLineEdit>(*form, "TitleEdit")->Text(), "a");
  // Insertion leaves the focus where it was before the command, unlike the two jump uses.
  EXPECT_EQ(form->focusWidget(), Control<ByteLineEdit>(*form, "TitleEdit"));
}

TEST_F(TitleListTest, EnterClicksTheFocusedButtonAndIsTheListsOwnInTheList) {
  SetPages({"a", "b", "c"});
  OnListWindow([](TfrmList& list) {
    list.TitleList->setCurrentRow(1);
    // Qt turns an auto-default button into the default one when it gets the focus. Visiting a
    // button and coming back shows that none here does, so Enter in the list stays with the list.
    list.btnExit->setFocus();
    list.TitleList->setFocus();
    for (QPushButton* button : {list.btnExit, list.BtnJump}) EXPECT_FALSE(button->isDefault());
    list.BtnJump->setFocus();
    // On a focused button Enter is a click, so this jumps to the selected row 1, "b".
    QTest::keyClick(list.BtnJump, Qt::Key_Return);
    EXPECT_FALSE(list.isVisible());
  });
  form->ButTitleClick();
  EXPECT_EQ(Control<ByteLineEdit>(*form, "TitleEdit")->Text(), "b");

  OnListWindow([](TfrmList& list) {
    list.TitleList->setCurrentRow(2);
    list.btnExit->setFocus();
    // Row 2 is selected, but the focused exit button takes the key: the window closes and page "b"
    // stays shown.
    QTest::keyClick(list.btnExit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(list.isVisible());
  });
  form->ButTitleClick();
  EXPECT_EQ(Control<ByteLineEdit>(*form, "TitleEdit")->Text(), "b");
}

TEST_F(TitleListTest, SameTitleTwiceJumpsToAndLinksEachRowsOwnPage) {
  // The equal titles have IDs 2 and 4. A jump or link that searched by title would hit the first
  // of them for both rows, so each row must carry its own page.
  SetPages({"x", QEL_SJIS("同じ"), "y", QEL_SJIS("同じ")});
  std::vector<std::string> links;
  OnListWindow([&](TfrmList& list) {
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"x", "y", QEL_SJIS("同じ"), QEL_SJIS("同じ")}));
    links = list.Links();
    // The second of the equal rows is page 4 at index 3; the row before it, chosen in the next
    // opening, is page 2 at index 1.
    list.TitleList->setCurrentRow(3);
    list.BtnJump->click();
  });
  form->ButTitleClick();
  EXPECT_EQ(State(*form).CurrentIndex(), 3);
  OnListWindow([](TfrmList& list) {
    list.TitleList->setCurrentRow(2);
    list.TitleList->setFocus();
    QTest::keyClick(list.TitleList, Qt::Key_Return);
  });
  form->ButTitleClick();
  EXPECT_EQ(State(*form).CurrentIndex(), 1);

  OnListWindow([](TfrmList& list) {
    list.TitleList->setCurrentRow(3);
    list.BtnInsert->click();
  });
  form->mnuLinkInsertClick();
  // The previous jump left page 2 shown, so the link to page 4 goes in front of "text 2".
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), QEL_SJIS("同じ") + "\t<*4>\r\ntext 2");
  ASSERT_EQ(links.size(), 4u);
  EXPECT_EQ(links[2], QEL_SJIS("同じ") + "\t<*2>\r\n");

  // Page editing keeps each link text with its row when the pages move.
  OnListWindow([](TfrmList& list) {
    // The rows are IDs 1, 2, 3, 4. Moving row 1 down twice gives 1, 3, 4, 2, so a double-click on
    // row 3 must show page 2.
    list.TitleList->setCurrentRow(1);
    list.BtnDown->click();
    list.BtnDown->click();
    DoubleClickRow(list, 3);
  });
  form->mnuPageEditClick();
  EXPECT_EQ(State(*form).CurrentIndex(), 3);
  EXPECT_EQ(ShownID(), 2);
}

// Each opening shows the titles and IDs as they are then, however little changed since the last.
TEST_F(TitleListTest, ReopenedListFollowsARenameAndAMove) {
  SetPages({"b", "a", "c"});
  // Opens the window, copies its links while it exists and returns them once the command is over.
  const auto rowsAndLinks = [&] {
    std::vector<std::string> seen;
    OnListWindow([&](TfrmList& list) { seen = list.Links(); });
    form->ButTitleClick();
    return seen;
  };
  EXPECT_EQ(rowsAndLinks(),
            (std::vector<std::string>{"a\t<*2>\r\n", "b\t<*1>\r\n", "c\t<*3>\r\n"}));
  // A second opening with nothing changed must give the same rows, neither doubled nor lost.
  EXPECT_EQ(rowsAndLinks(),
            (std::vector<std::string>{"a\t<*2>\r\n", "b\t<*1>\r\n", "c\t<*3>\r\n"}));
  // Renames the page with ID 1 from "b" to "d", which sends it to the end of the sorted list with
  // its ID unchanged.
  State(*form).Notebook().SetTitle(0, "d");
  EXPECT_EQ(rowsAndLinks(),
            (std::vector<std::string>{"a\t<*2>\r\n", "c\t<*3>\r\n", "d\t<*1>\r\n"}));
  // The two places are exchanged, not shifted: 1, 2, 3 becomes 3, 2, 1. The sorted list looks the
  // same afterwards, because links hold IDs and not positions.
  form->MovePage(2, 0);
  EXPECT_EQ(PageIDs(), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(rowsAndLinks(),
            (std::vector<std::string>{"a\t<*2>\r\n", "c\t<*3>\r\n", "d\t<*1>\r\n"}));
  SetPages({"y", "x"});
  EXPECT_EQ(rowsAndLinks(), (std::vector<std::string>{"x\t<*2>\r\n", "y\t<*1>\r\n"}));
}

TEST_F(TitleListTest, LinksCarryTheUpperCasedNameOnceTheNotebookIsSaved) {
  SetPages({"a"});
  std::string copied;
  // Goes through link insertion because that use shows the copy button. FromQString turns the
  // clipboard text back into the program's bytes for the comparison.
  const auto copyFirstRow = [&] {
    OnListWindow([&](TfrmList& list) {
      list.TitleList->setCurrentRow(0);
      list.BtnCopy->click();
    });
    form->mnuLinkInsertClick();
    copied = FromQString(QGuiApplication::clipboard()->text());
  };
  copyFirstRow();
  EXPECT_EQ(copied, "a\t<*1>\r\n");

  TempDir dir;
  // Saving gives the notebook a name. The link carries it without its folder, and just the ASCII
  // letters of the extension change case.
  ASSERT_TRUE(form->SaveFile(dir.File(QEL_SJIS("ヂ.qel"))));
  copyFirstRow();
  EXPECT_EQ(copied, "a\t<" + QEL_SJIS("ヂ.QEL") + "*1>\r\n");
}

TEST_F(TitleListTest, UpAndDownMovePagesAtOnceAndStopAtTheEnds) {
  SetPages({"a", "b", "c"});
  OnListWindow([&](TfrmList& list) {
    list.TitleList->setCurrentRow(0);
    // Up on the first row changes nothing and must not mark the notebook as modified either.
    list.BtnUp->click();
    EXPECT_EQ(PageIDs(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FALSE(State(*form).Notebook().Modified());

    list.TitleList->setCurrentRow(1);
    list.BtnUp->click();
    EXPECT_EQ(list.SelectedRow(), 0);
    EXPECT_EQ(PageIDs(), (std::vector<int32_t>{2, 1, 3}));
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_TRUE(State(*form).Notebook().Modified());
    // Moving the page back restores the order, but the notebook still counts as modified.
    list.BtnDown->click();
    EXPECT_EQ(list.SelectedRow(), 1);
    EXPECT_EQ(PageIDs(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(State(*form).Notebook().Modified());

    // Down on the last row does nothing, so the only change here is the exchange of the first two
    // pages.
    list.TitleList->setCurrentRow(2);
    list.BtnDown->click();
    list.TitleList->setCurrentRow(0);
    list.BtnDown->click();
    EXPECT_EQ(PageIDs(), (std::vector<int32_t>{2, 1, 3}));
    EXPECT_TRUE(list.isVisible());
    // A moved row keeps its own page's link.
    list.TitleList->setCurrentRow(1);
    // Row 1 now holds page 1, so the link must read "*1"; a link tied to the row number would name
    // page 2.
    list.mnuInsert->trigger();
  });
  form->mnuPageEditClick();
  // The page shown, page 1, moved with its row and is still shown.
  EXPECT_EQ(State(*form).CurrentIndex(), 1);
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "a\t<*1>\r\ntext 1");
}

TEST_F(TitleListTest, TheShownPageKeepsItsEditsWhileItMoves) {
  SetPages({"a", "b", "c", "d"});
  form->ShowPage(2, false);
  Control<ByteLineEdit>(*form, "TitleEdit")->setText("C");
  // Qt's setText clears a line edit's modified flag, so it is set by hand to make this count as
  // the user's edit.
  Control<ByteLineEdit>(*form, "TitleEdit")->SetModified(true);
  Control<ByteMemo>(*form, "MainMemo")->ReplaceSelection("new ");
  OnListWindow([&](TfrmList& list) {
    // The edits were written back before the list was filled.
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"a", "b", "C", "d"}));
    list.TitleList->setCurrentRow(2);
    // Traced by ID, the pages go from 1, 2, 3, 4 to 3, 1, 2, 4 after two moves up, and then to 1,
    // 3, 2, 4 after the move down. The shown page 3 must be followed at each step.
    list.BtnUp->click();
    list.BtnUp->click();
    EXPECT_EQ(State(*form).CurrentIndex(), 0);
    list.BtnDown->click();
    list.TitleList->setCurrentRow(0);  // the page above it moves down across it
    list.BtnDown->click();
    EXPECT_EQ(State(*form).CurrentIndex(), 0);
    EXPECT_EQ(PageIDs(), (std::vector<int32_t>{3, 1, 2, 4}));
    list.TitleList->setCurrentRow(0);
    // Page 3 goes back to index 1, giving the final order 1, 3, 2, 4.
    list.BtnDown->click();
  });
  form->mnuPageEditClick();
  ASSERT_EQ(PageIDs(), (std::vector<int32_t>{1, 3, 2, 4}));
  EXPECT_EQ(State(*form).CurrentIndex(), 1);
  EXPECT_EQ(Control<QLabel>(*form, "StatusPanels[0]")->text(), "2 : 4");
  EXPECT_EQ(Control<ByteLineEdit>(*form, "TitleEdit")->Text(), "C");
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "new text 3");
  // The caret still stands behind the 4 bytes of "new ": moving the page must not reload the memo,
  // or caret and edits would be lost.
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->SelStart(), 4);
  EXPECT_EQ(form->focusWidget(), Control<ByteMemo>(*form, "MainMemo"));

  // Leaving the page after this must write the text to index 1, where page 3 now is. Writing to
  // its old index 2 would overwrite page 2.
  Control<ByteMemo>(*form, "MainMemo")->ReplaceSelection("more ");
  form->BtnForwardClick();
  EXPECT_EQ(Control<ByteLineEdit>(*form, "TitleEdit")->Text(), "b");
  EXPECT_EQ(State(*form).ReturnHistory().Items(State(*form).ReturnHistory().Count() - 1).PageID, 3);
  EXPECT_EQ(State(*form).CardList().Items(1).Title, "C");
  EXPECT_EQ(State(*form).CardList().Items(1).Text, "new more text 3");
  EXPECT_TRUE(State(*form).Notebook().Modified());

  TempDir dir;
  ASSERT_TRUE(form->SaveFile(dir.File("moved.qel")));
  // A separate list reads the file back and shows that the new order was saved; LoadFromFile
  // returns 0 on success.
  CardList saved;
  ASSERT_EQ(saved.LoadFromFile(dir.File("moved.qel")), 0);
  std::vector<int32_t> savedIDs;
  for (int i = 0; i < saved.Count(); ++i) savedIDs.push_back(saved.Items(i).ID);
  EXPECT_EQ(savedIDs, PageIDs());
}

// A jump from page editing leaves the page shown from its new position: the place recorded is
// that page with its caret, and its edits went into it, not into the page now at its old place.
TEST_F(TitleListTest, JumpAfterMovingTheShownPageRecordsThatPage) {
  SetPages({"a", "b", "c"});
  form->ShowPage(1, false);
  Control<ByteMemo>(*form, "MainMemo")->SetSelection(4, 0);
  // Goes in behind "text", which makes "text! 2" and puts the caret at 5, the position the history
  // must record.
  Control<ByteMemo>(*form, "MainMemo")->ReplaceSelection("!");
  OnListWindow([](TfrmList& list) {
    list.TitleList->setCurrentRow(1);
    // Moves the shown page 2 from index 1 to 2, so its unsaved edit now belongs at index 2 when
    // the jump writes it back.
    list.BtnDown->click();
    DoubleClickRow(list, 0);
    EXPECT_FALSE(list.isVisible());
  });
  form->mnuPageEditClick();
  ASSERT_EQ(PageIDs(), (std::vector<int32_t>{1, 3, 2}));
  EXPECT_EQ(State(*form).CurrentIndex(), 0);
  EXPECT_EQ(Control<QLabel>(*form, "StatusPanels[0]")->text(), "1 : 3");
  ASSERT_EQ(State(*form).ReturnHistory().Count(), 1);
  EXPECT_EQ(State(*form).ReturnHistory().Items(0).PageID, 2);
  EXPECT_EQ(State(*form).ReturnHistory().Items(0).CaretPos, 5);
  // Page 3 has taken the old place of page 2 and must not have received its text.
  EXPECT_EQ(State(*form).CardList().Items(1).Text, "text 3");
  EXPECT_EQ(State(*form).CardList().Items(2).Text, "text! 2");

  // The way back finds the page by its recorded ID, now at index 2, and restores the caret.
  form->BtnReturnClick();
  EXPECT_EQ(State(*form).CurrentIndex(), 2);
  EXPECT_EQ(Control<ByteLineEdit>(*form, "TitleEdit")->Text(), "b");
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->SelStart(), 5);
}

}  // namespace
}  // namespace qel::test
