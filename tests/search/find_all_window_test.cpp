/*
 * Runs the window that lists the hits of a text across the notebook, through its own widgets and
 * the main window that owns it. Most tests fill some pages, call FindAll to open the window and
 * carry one search to its end, then read the hit list, the status line and the model behind the
 * view. A search can outlast the call that starts it, so a test that starts another waits again
 * before reading results. Jumps are judged from the main window: page index, selection and return
 * history. The placing of the window is tested apart, with plain rectangles.
 */
#include "search/find_all_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <optional>

#include "search/hit_list_model.h"
#include "support/accessible_names.h"
#include "support/key_input.h"
#include "support/notebook_window.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

using test::Control;
using test::NotebookWindowTest;
using test::State;
using test::UnnamedControls;

class FindAllWindow : public NotebookWindowTest {
 protected:
  // Opens the window and searches for text (CP932) at once, to the end.
  TFindAllWindow& FindAll(const std::string& text, bool titles = true) {
    TfrmMain& w = *form;
    w.mnuFindAllClick();
    TFindAllWindow& window = *Control<TFindAllWindow>(w, "FindAllWindow");
    Activate(window);
    // The option goes in before the text and the refresh, because changing it starts a search of
    // its own. The search waited for below then runs with both settings.
    window.TitlesBox->setChecked(titles);
    window.SetFindText(text);
    // Starts the search now, without the pause that follows typing.
    window.Refresh();
    WaitUntilDone(window);
    return window;
  }
  // The offscreen platform does not move the activation from an active main window to a dialog
  // by itself, as a window manager does.
  static void Activate(QWidget& window) {
    // A widget reports hasFocus only while its window is the active one, so the focus checks
    // depend on this.
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // Returns at once when no search is running, so call it after the step that starts one. qWaitFor
  // keeps the event loop turning meanwhile; on its timeout the expectation fails but the test goes
  // on.
  static void WaitUntilDone(TFindAllWindow& window) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Searching(); }));
  }
  static QString Status(const TFindAllWindow& window) { return window.StatusLine->text(); }
  static QString Cell(const TFindAllWindow& window, int row, int column) {
    return window.HitView->model()->index(row, column).data().toString();
  }
};

TEST_F(FindAllWindow, OpensFromTheEditMenuBesideTheMainWindow) {
  TfrmMain& w = *form;
  ASSERT_NE(Control<QAction>(w, "mnuFindAll"), nullptr);
  EXPECT_EQ(Control<QAction>(w, "mnuFindAll")->shortcut(),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
  // From the title field too, whose own keys come first.
  Control<ByteLineEdit>(w, "TitleEdit")->setFocus();
  // The key goes to the title field itself, so the test fails if that field keeps the combination
  // instead of letting it reach the menu action.
  QTest::keyClick(Control<ByteLineEdit>(w, "TitleEdit"), Qt::Key_F,
                  Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_NE(Control<TFindAllWindow>(w, "FindAllWindow"), nullptr);
  EXPECT_TRUE(Control<TFindAllWindow>(w, "FindAllWindow")->isVisible());
  EXPECT_FALSE(Control<TFindAllWindow>(w, "FindAllWindow")->isModal());
  EXPECT_EQ(Control<TFindAllWindow>(w, "FindAllWindow")->parent(), &w);
  EXPECT_EQ(Control<TFindAllWindow>(w, "FindAllWindow")->windowTitle(),
            QStringLiteral("すべて検索"));
  Activate(*Control<TFindAllWindow>(w, "FindAllWindow"));
  EXPECT_TRUE(Control<TFindAllWindow>(w, "FindAllWindow")->FindEdit->hasFocus());
}

TEST_F(FindAllWindow, TabFollowsTheRowsAndEveryControlHasAName) {
  TFindAllWindow& window = FindAll("a");
  window.FindEdit->setFocus();
  std::vector<QWidget*> reached;
  // The focus is noted before each Tab, so the first entry is the find field and the seventh is
  // the list. Where the last Tab leads is not checked.
  for (int i = 0; i < 7; ++i) {
    reached.push_back(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(reached,
            (std::vector<QWidget*>{window.FindEdit, window.RefreshButton, window.MatchCaseBox,
                                   window.TitlesBox, window.IgnoreWidthBox, window.IgnoreKanaBox,
                                   window.HitView}));
  EXPECT_EQ(UnnamedControls(window), std::vector<std::string>());
  EXPECT_EQ(QAccessible::queryAccessibleInterface(window.FindEdit)->text(QAccessible::Name),
            QStringLiteral("検索する文字列"));
}

// A main window at the right edge of the screen had the window placed over it, hiding the page
// that a jump shows.
TEST(FindAllPlace, BesideTheOwnerWhereTheScreenHasRoom) {
  const QRect screen(0, 0, 1280, 800);
  const QSize frame(600, 420);
  struct Case {
    const char* name;
    QRect owner;
    std::optional<QPoint> place;
  };
  // The frame is 600 by 420. At the right, 50 + 600 = 650 and 650 + 600 = 1250 fits in 1280. An
  // owner ending at 1260 leaves no room there, so the left is taken: 660 - 600 = 60. With its top
  // at 500 the frame would end at 920, so it is raised to 800 - 420 = 380. The wide owner leaves
  // neither side free, and 20 + 300 = 320 is the place below. In the last case 700 + 420 passes
  // the bottom too, and the result is empty.
  const Case cases[] = {
      {"room at the right", {50, 120, 600, 400}, QPoint(650, 120)},
      {"at the right edge: at its left", {660, 140, 600, 400}, QPoint(60, 140)},
      {"low on the screen: raised to end on it", {660, 500, 600, 200}, QPoint(60, 380)},
      {"wide: below it", {200, 20, 1000, 300}, QPoint(200, 320)},
      {"no room anywhere", {200, 100, 1000, 600}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceBeside(c.owner, frame, screen), c.place) << c.name;
  }
}

TEST_F(FindAllWindow, ListsTitleHitsOnlyWithTheOption) {
  // The first page has the word in its title only, the second in its text only and in half-width
  // katakana. The full-width pattern must find both.
  SetPages({QEL_SJIS("ガイド"), "other"}, {"none", QEL_SJIS("本文のｶﾞｲﾄﾞです")});
  TFindAllWindow& window = FindAll(QEL_SJIS("ガイド"));
  ASSERT_EQ(window.Hits().size(), 2u);
  EXPECT_EQ(Status(window), QStringLiteral("2 件 / 2 ページ"));
  EXPECT_EQ(Cell(window, 0, HitListModel::TitleColumn), QStringLiteral("ガイド"));
  EXPECT_EQ(Cell(window, 0, HitListModel::PlaceColumn), QStringLiteral("タイトル"));
  EXPECT_EQ(Cell(window, 1, HitListModel::TitleColumn), QStringLiteral("other"));
  EXPECT_EQ(Cell(window, 1, HitListModel::PlaceColumn), QStringLiteral("1"));
  // The line is split into the text before the hit, the hit and the text after it. The middle part
  // keeps the half-width spelling of the page.
  EXPECT_EQ(window.HitView->model()
                ->index(1, HitListModel::LineColumn)
                .data(HitListModel::PartsRole)
                .toStringList(),
            (QStringList{"本文の", "ｶﾞｲﾄﾞ", "です"}));

  window.TitlesBox->setChecked(false);  // searches again at once
  WaitUntilDone(window);
  ASSERT_EQ(window.Hits().size(), 1u);
  EXPECT_FALSE(window.Hits()[0].inTitle);
  EXPECT_EQ(Status(window), QStringLiteral("1 件 / 1 ページ"));
}

TEST_F(FindAllWindow, SearchesTheUnsavedTextOfThePageShown) {
  TfrmMain& w = ShowPages({"stored", "stored"});
  // Typing over the six selected bytes changes the text area, while the second page keeps its
  // "stored".
  Control<ByteMemo>(w, "MainMemo")->SetSelection(0, 6);
  Type("edited");
  TFindAllWindow& window = FindAll("edited");
  ASSERT_EQ(window.Hits().size(), 1u);
  EXPECT_EQ(window.Hits()[0].page, 0);
  // The old text of the first page must not be found any more, which leaves the hit on page 1.
  window.SetFindText("stored");
  window.Refresh();
  WaitUntilDone(window);
  ASSERT_EQ(window.Hits().size(), 1u);
  EXPECT_EQ(window.Hits()[0].page, 1);
}

TEST_F(FindAllWindow, AnEditMarksTheListStaleAndF5SearchesAgain) {
  TfrmMain& w = ShowPages({"word", "word"});
  TFindAllWindow& window = FindAll("word");
  EXPECT_FALSE(window.Stale());
  w.ShowPage(1, false);  // showing another page changes nothing
  EXPECT_FALSE(window.Stale());
  // Typed at the start of the second page, this makes it "word word". With the one on the first
  // page the new search finds three hits.
  Control<ByteMemo>(w, "MainMemo")->SetSelection(0, 0);
  Type("word ");
  EXPECT_TRUE(window.Stale());
  EXPECT_TRUE(Status(window).contains(QStringLiteral("F5")));
  EXPECT_EQ(window.Hits().size(), 2u);  // the list stays until it is searched again
  QTest::keyClick(window.HitView, Qt::Key_F5);
  WaitUntilDone(window);
  EXPECT_FALSE(window.Stale());
  EXPECT_EQ(window.Hits().size(), 3u);
}

TEST_F(FindAllWindow, ARemovedPageMarksTheListStaleAndItsHitShowsNothing) {
  TfrmMain& w = ShowPages({"a", "a word"});
  TFindAllWindow& window = FindAll("word");
  ASSERT_EQ(window.Hits().size(), 1u);
  // The page goes while its hit is still in the list, so the jump below has a target that no
  // longer exists. It must neither change the page nor record a place to return to.
  State(w).Notebook().RemovePage(1);
  window.JumpToHit(0);
  EXPECT_TRUE(window.Stale());
  EXPECT_EQ(State(w).CurrentIndex(), 0);
  EXPECT_EQ(HistoryCount(), 0);
}

TEST_F(FindAllWindow, EnterShowsTheHitAndReturnComesBack) {
  TfrmMain& w = ShowPages({"first page", "x", QEL_SJIS("前ｶﾞｲﾄﾞ後")});
  // This caret position is what Return must bring back at the end.
  Control<ByteMemo>(w, "MainMemo")->SetSelection(3, 0);
  TFindAllWindow& window = FindAll(QEL_SJIS("ガイド"));
  ASSERT_EQ(window.Hits().size(), 1u);
  window.HitView->setFocus();
  window.HitView->setCurrentIndex(window.HitView->model()->index(0, 0));
  test::PressKey(window.HitView, Qt::Key_Return);
  EXPECT_EQ(State(w).CurrentIndex(), 2);
  // Positions are CP932 bytes: 前 takes two, so the hit starts at 2.
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->SelStart(), 2);
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->SelLength(),
            5);  // the page's own bytes, not the pattern's 6
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->SelText(), QEL_SJIS("ｶﾞｲﾄﾞ"));
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(HistoryCount(), 1);
  w.BtnReturnClick();
  EXPECT_EQ(State(w).CurrentIndex(), 0);
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->SelStart(), 3);
}

TEST_F(FindAllWindow, DoubleClickOnATitleHitSelectsItInTheTitleField) {
  TfrmMain& w = SetPages({"one", QEL_SJIS("題のガイド")}, {"", ""});
  TFindAllWindow& window = FindAll(QEL_SJIS("ガイド"));
  ASSERT_EQ(window.Hits().size(), 1u);
  // visualRect gives viewport coordinates, so the events below are sent to the viewport and not to
  // the view.
  const QRect row = window.HitView->visualRect(window.HitView->model()->index(0, 0));
  // A double click as the window system delivers it: press, release, double click, release.
  QWidget* viewport = window.HitView->viewport();
  const QPointF at = row.center();
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    // A release reports the left button as the cause but no button as still held.
    const bool down = type != QEvent::MouseButtonRelease;
    QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  }
  EXPECT_EQ(State(w).CurrentIndex(), 1);
  EXPECT_EQ(Control<ByteLineEdit>(w, "TitleEdit")->selectedText(), QStringLiteral("ガイド"));
  // Counted in characters, as 題の is two of them but four bytes.
  EXPECT_EQ(Control<ByteLineEdit>(w, "TitleEdit")->selectionStart(), 2);
}

TEST_F(FindAllWindow, AHitOnThePageShownIsSelectedInPlace) {
  TfrmMain& w = ShowPages({"aa word", "b"});
  Type("x");  // an unsaved edit stays in the text area
  TFindAllWindow& window = FindAll("word");
  ASSERT_EQ(window.Hits().size(), 1u);
  window.JumpToHit(0);
  // The typed x moves the word from 3 to 4, so the hit was found in the edited text. The jump
  // stays on the page, records no history and leaves the edit unsaved.
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->SelStart(), 4);
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->SelLength(), 4);
  EXPECT_EQ(HistoryCount(), 0);
  EXPECT_TRUE(Control<ByteMemo>(w, "MainMemo")->Modified());
}

TEST_F(FindAllWindow, ListsTenThousandHitsAndSaysThatThereAreMore) {
  std::string text;
  for (int i = 0; i < 12000; ++i) text += "a ";
  ShowPages({"x", text});
  TFindAllWindow& window = FindAll("a", false);
  // Counting goes on past the limit, and only the list of hits stops there.
  EXPECT_EQ(window.HitCount(), 12000u);
  EXPECT_EQ(window.Hits().size(), kFindAllHitLimit);
  EXPECT_EQ(window.HitView->model()->rowCount(), static_cast<int>(kFindAllHitLimit));
  EXPECT_EQ(Status(window), QStringLiteral("12000 件 / 1 ページ（最初の 10000 件を表示）"));
}

TEST_F(FindAllWindow, TypingSearchesOnceAfterThePause) {
  ShowPages({"abc abd"});
  form->mnuFindAllClick();
  TFindAllWindow& window = *Control<TFindAllWindow>(*form, "FindAllWindow");
  QSignalSpy finished(&window, &TFindAllWindow::SearchFinished);
  // A search for "ab" alone would count two hits. The single signal and the single hit for "abc"
  // show that the third key began the pause anew.
  QTest::keyClicks(window.FindEdit, "ab");
  EXPECT_FALSE(window.Searching());
  EXPECT_EQ(window.HitCount(), 0u);  // nothing yet: the pause is not over
  QTest::keyClick(window.FindEdit, Qt::Key_C);
  ASSERT_TRUE(finished.wait(2000));
  EXPECT_EQ(finished.count(), 1);
  EXPECT_EQ(window.HitCount(), 1u);
}

TEST_F(FindAllWindow, AKeystrokeDropsTheSearchInProgress) {
  // Every byte a candidate of the folded pattern: a search of many slices.
  ShowPages({"shown", std::string(40 << 20, 'x')});
  TFindAllWindow& window = FindAll("");
  window.SetFindText(QEL_SJIS("ｘｙ"));
  window.Refresh();
  // If the search had already ended, the checks after the key would prove nothing.
  ASSERT_TRUE(window.Searching());
  QTest::keyClick(window.FindEdit, Qt::Key_Z);
  EXPECT_FALSE(window.Searching());
  EXPECT_EQ(window.HitView->model()->rowCount(), 0);
  EXPECT_TRUE(Status(window).isEmpty());
}

TEST_F(FindAllWindow, TheFindTextHoldsAtMost255Bytes) {
  form->mnuFindAllClick();
  TFindAllWindow& window = *Control<TFindAllWindow>(*form, "FindAllWindow");
  window.SetFindText(std::string(254, 'a') + QEL_SJIS("亜"));  // cut before the character
  EXPECT_EQ(window.FindText().size(), 254u);
  // 253 + 2 is exactly 255, so the whole character fits, and the letter typed next is refused. One
  // more letter in front, as above, would make 256.
  window.SetFindText(std::string(253, 'a') + QEL_SJIS("亜"));
  EXPECT_EQ(window.FindText().size(), 255u);
  test::Type(window.FindEdit, QStringLiteral("b"));
  EXPECT_EQ(window.FindText().size(), 255u);
}

}  // namespace
}  // namespace qel
