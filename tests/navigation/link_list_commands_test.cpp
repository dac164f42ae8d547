/*
 * Tests the list of links in both its uses, for the links to the page shown and for the check for
 * broken links, and then how links look and react in the text area. The list is modal: triggering
 * its command returns only after the list has closed, so a test first schedules what to do with
 * it, copies out what it wants to check, and compares afterwards. The list tests share one folder
 * of linked notebooks, while those on the text area open small notebooks of their own and send
 * mouse and key events.
 */
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "link_fixture.h"
#include "navigation/frm_link_list.h"
#include "platform/colour_contrast.h"
#include "platform/memo_links.h"
#include "support/accessible_names.h"
#include "support/double_click.h"
#include "support/key_input.h"
#include "support/notebook_window.h"
#include "text/sjis_literal.h"

namespace qel::test {
namespace {

class LinkListTest : public NotebookWindowTest {
 protected:
  void SetUp() override {
    NotebookWindowTest::SetUp();
    a = WriteLinkedFolder(dir);
    Open(a);
  }

  // Runs act on the link list as soon as the next command has opened it; closes it afterwards
  // when act left it open, so that a failing check never leaves the test waiting.
  static void OnLinkList(std::function<void(TfrmLinkList&)> act) {
    // A timer of 0 ms fires from the event loop, which runs again only inside the modal list, so
    // this has to be called before the command is triggered. The function is moved into the lambda
    // because it has to outlive this call.
    QTimer::singleShot(0, [act = std::move(act)] {
      auto* list = qobject_cast<TfrmLinkList*>(QApplication::activeModalWidget());
      if (!list) {
        ADD_FAILURE() << "the link list is not the active modal window";
        // Without an active list act cannot run, so a list open somewhere behind is closed here;
        // otherwise the waiting command would never return.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
          if (qobject_cast<TfrmLinkList*>(widget)) widget->close();
        }
        return;
      }
      act(*list);
      if (list->isVisible()) list->close();
    });
  }

  // The texts of one column of every row (CP932).
  static std::vector<std::string> Column(const TfrmLinkList& list, int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.LinkRows->topLevelItemCount(); ++i) {
      texts.push_back(FromQString(list.LinkRows->topLevelItem(i)->text(column)));
    }
    return texts;
  }

  // Chooses a row by Enter or by a double-click.
  static void Choose(TfrmLinkList& list, int row, bool byEnter) {
    QTreeWidgetItem* item = list.LinkRows->topLevelItem(row);
    list.LinkRows->setCurrentItem(item);
    if (byEnter) {
      PressKey(list.LinkRows, Qt::Key_Return);
    } else {
      DoubleClick(list.LinkRows->viewport(), list.LinkRows->visualItemRect(item).center());
    }
  }

  std::string SelectedText() const { return Control<ByteMemo>(*form, "MainMemo")->SelText(); }

  std::string a;
};

TEST_F(LinkListTest, LinksHereListsThisNotebooksLinksThenTheFoldersOthers) {
  // Position 1 is page 2, the target of the fixture's links.
  ASSERT_TRUE(form->ShowPage(1, false));
  std::vector<std::string> pages;
  std::vector<std::string> lines;
  QString caption;
  std::vector<std::string> unnamed;
  OnLinkList([&](TfrmLinkList& list) {
    caption = list.windowTitle();
    pages = Column(list, 0);
    lines = Column(list, 1);
    unnamed = UnnamedControls(list);
  });
  Control<QAction>(*form, "mnuLinksHere")->trigger();
  EXPECT_EQ(caption, QStringLiteral("このページへのリンク"));
  EXPECT_EQ(unnamed, std::vector<std::string>());
  // Links of the open notebook show the page title alone, those of a neighbour its file name in
  // brackets before it. Contents has two rows because it holds two links.
  EXPECT_EQ(pages, (std::vector<std::string>{"Contents", "Contents", "Target", "Other",
                                             "[B.QEL] Seven", "[c.qel] C one"}));
  EXPECT_EQ(lines, kLinesToTarget);
  EXPECT_EQ(HistoryCount(), 0);
}

TEST_F(LinkListTest, AJumpFromLinksHereSelectsTheLinkAndReturnComesBack) {
  ASSERT_TRUE(form->ShowPage(1, false));
  Control<ByteMemo>(*form, "MainMemo")->SetSelection(3, 0);
  for (const bool byEnter : {true, false}) {
    SCOPED_TRACE(byEnter);
    // Row 3 is the link on page 4. The jump selects the link, and Return goes back to caret 3 on
    // page 2 for both ways of choosing.
    OnLinkList([&](TfrmLinkList& list) { Choose(list, 3, byEnter); });
    Control<QAction>(*form, "mnuLinksHere")->trigger();
    EXPECT_EQ(ShownID(), 4);
    EXPECT_EQ(SelectedText(), "<*2>");
    form->BtnReturnClick();
    EXPECT_EQ(ShownID(), 2);
    EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->SelStart(), 3);
  }

  // Into the other notebook, and back.
  OnLinkList([&](TfrmLinkList& list) { Choose(list, 4, true); });
  // Row 4 is page 7 of B.QEL, whose line holds two links. The first is selected, as the <*2> after
  // it means page 2 of B.QEL itself.
  Control<QAction>(*form, "mnuLinksHere")->trigger();
  EXPECT_EQ(Caption(), "QEL -[" + dir.File("B.QEL") + "]");
  EXPECT_EQ(ShownID(), 7);
  EXPECT_EQ(SelectedText(), "<A.QEL*2>");
  form->BtnReturnClick();
  EXPECT_EQ(Caption(), "QEL -[" + a + "]");
  EXPECT_EQ(ShownID(), 2);
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->SelStart(), 3);
}

TEST_F(LinkListTest, EscapeClosesTheListWithoutAJump) {
  for (const char* command : {"mnuLinksHere", "mnuLinkCheck"}) {
    SCOPED_TRACE(command);
    ASSERT_TRUE(form->ShowPage(1, false));
    bool closed = false;
    OnLinkList([&](TfrmLinkList& list) {
      list.LinkRows->setFocus();
      QTest::keyClick(list.LinkRows, Qt::Key_Escape);
      // Read at once, because OnLinkList closes a list that is still open and would hide a failed
      // Escape.
      closed = !list.isVisible();
    });
    Control<QAction>(*form, command)->trigger();
    EXPECT_TRUE(closed);
    EXPECT_EQ(ShownID(), 2);
  }
}

TEST_F(LinkListTest, NoLinksHereIsSaid) {
  // Position 3 is page 4, to which no link in the folder leads.
  ASSERT_TRUE(form->ShowPage(3, false));
  prompts.AnswerMessage(IdOk);
  Control<QAction>(*form, "mnuLinksHere")->trigger();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, QEL_SJIS("このページへのリンクはありません"));
  EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Information);
}

TEST_F(LinkListTest, LinkCheckListsTheBrokenAndRetargetedLinks) {
  std::vector<std::string> pages;
  std::vector<std::string> lines;
  std::vector<std::string> reasons;
  OnLinkList([&](TfrmLinkList& list) {
    pages = Column(list, 0);
    lines = Column(list, 1);
    reasons = Column(list, 2);
  });
  Control<QAction>(*form, "mnuLinkCheck")->trigger();
  EXPECT_EQ(pages, std::vector<std::string>(7, "Contents"));
  EXPECT_EQ(lines, kBrokenLines);
  const std::string changed = QEL_SJIS("タイトルが変わったか、ページが入れ替わっています");
  const std::string noPage = QEL_SJIS("リンク先のページがありません");
  const std::string noFile = QEL_SJIS("リンク先のファイルがありません");
  // A link is retargeted when the title written before it no longer fits: Old title leads to page
  // 3, now Renamed, and Eight to page 7, which is Seven. The line Seven with the same link fits
  // and is not listed.
  EXPECT_EQ(reasons,
            (std::vector<std::string>{changed, noPage, changed, noFile, noPage,
                                      QEL_SJIS("リンク先のファイルを開けません"), noFile}));
}

// The list grows to show its longest line after it has been placed over the main window.
TEST_F(LinkListTest, AWideListStaysOnTheScreen) {
  const QRect screen = form->screen()->availableGeometry();
  // Put at the right edge, the main window leaves a list placed over it no room to grow to the
  // right.
  form->move(screen.right() - form->frameGeometry().width(), screen.top());
  Type(std::string(400, 'x') + "<*99>\r\n");
  QRect shown;
  OnLinkList([&](TfrmLinkList& list) { shown = list.geometry(); });
  Control<QAction>(*form, "mnuLinkCheck")->trigger();
  // Makes sure the list really grew wider than the main window; a narrow one could pass the next
  // check without having been moved.
  EXPECT_GT(shown.width(), form->width());
  EXPECT_TRUE(screen.contains(shown))
      << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
}

TEST_F(LinkListTest, AJumpFromTheLinkCheckSelectsTheLinkAndReturnComesBack) {
  ASSERT_TRUE(form->ShowPage(2, false));
  // Row 1 is <*9> on page 1, while page 3 is shown, so the jump changes the page.
  OnLinkList([&](TfrmLinkList& list) { Choose(list, 1, false); });
  Control<QAction>(*form, "mnuLinkCheck")->trigger();
  EXPECT_EQ(ShownID(), 1);
  EXPECT_EQ(SelectedText(), "<*9>");
  form->BtnReturnClick();
  EXPECT_EQ(ShownID(), 3);
  EXPECT_EQ(HistoryCount(), 0);
}

TEST_F(LinkListTest, ARenamedTitleAndAnEditNotYetStoredCount) {
  // The check reads the page shown as edited; renaming page 3 back mends the retargeted link.
  ASSERT_TRUE(form->ShowPage(2, false));
  Control<ByteLineEdit>(*form, "TitleEdit")->SetText("Old title");
  // The title is only in the control, marked as modified and not yet stored in the page.
  Control<ByteLineEdit>(*form, "TitleEdit")->SetModified(true);
  std::vector<std::string> lines;
  OnLinkList([&](TfrmLinkList& list) { lines = Column(list, 1); });
  Control<QAction>(*form, "mnuLinkCheck")->trigger();
  // Only the first line is gone: page 3 is called Old title again, as the link says.
  EXPECT_EQ(lines, std::vector<std::string>(kBrokenLines.begin() + 1, kBrokenLines.end()));
}

// 更新 writes the target's title now before a retargeted link, for the chosen row or all rows.
TEST_F(LinkListTest, UpdateMendsTheWrittenTitlesOfTheChosenRowOrAll) {
  const std::string mended = QEL_SJIS("更新しました");
  std::vector<bool> enabled;
  std::vector<std::string> lines, reasons;
  std::string shown;
  OnLinkList([&](TfrmLinkList& list) {
    ASSERT_NE(list.BtnUpdate, nullptr);
    // Row 1, a missing page, cannot be updated, and row 0 can. This order also leaves row 0 as the
    // current one for the click below.
    for (const int row : {1, 0}) {
      list.LinkRows->setCurrentItem(list.LinkRows->topLevelItem(row));
      enabled.push_back(list.BtnUpdate->isEnabled());
    }
    list.BtnUpdate->click();
    enabled.push_back(list.BtnUpdate->isEnabled());
    enabled.push_back(list.BtnUpdateAll->isEnabled());
    // Row 2 is the only one left to mend here, so the button is disabled afterwards.
    list.BtnUpdateAll->click();
    enabled.push_back(list.BtnUpdateAll->isEnabled());
    lines = Column(list, 1);
    reasons = Column(list, 2);
    // Read while the list is open: the text area shows the mended text at once, not only after
    // closing.
    shown = Control<ByteMemo>(*form, "MainMemo")->Text();
    // Renamed is two bytes shorter than Old title, so <*9> has moved by 2 since the list was made;
    // the change from Eight to Seven lies behind it.
    Choose(list, 1, true);  // the link after a mended title, moved with it
  });
  Control<QAction>(*form, "mnuLinkCheck")->trigger();
  EXPECT_EQ(enabled, (std::vector<bool>{false, true, false, true, false}));
  EXPECT_EQ(lines[0], "Renamed\t<*3>");
  EXPECT_EQ(lines[2], "Seven\t<B.QEL*7>");
  EXPECT_EQ(reasons[0], mended);
  EXPECT_EQ(reasons[2], mended);
  EXPECT_EQ(reasons[1], QEL_SJIS("リンク先のページがありません"));
  std::string expected = kLinkedA[0].text;
  expected.replace(expected.find("Old title"), 9, "Renamed");
  expected.replace(expected.find("Eight"), 5, "Seven");
  EXPECT_EQ(form->Pages().Items(0).Text, expected);
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(form->NotebookShown().Modified());
  EXPECT_EQ(SelectedText(), "<*9>");

  // Mended, the links are no longer listed as retargeted.
  OnLinkList([&](TfrmLinkList& list) { lines = Column(list, 1); });
  Control<QAction>(*form, "mnuLinkCheck")->trigger();
  // The two retargeted links are gone, which leaves 7 - 2 = 5.
  EXPECT_EQ(lines.size(), kBrokenLines.size() - 2);
}

// A row mended alone is a step; すべて更新 mends every row in one.
TEST_F(LinkListTest, UpdatesAreUndone) {
  OnLinkList([&](TfrmLinkList& list) {
    list.LinkRows->setCurrentItem(list.LinkRows->topLevelItem(0));
    // Mends row 0 alone; the next click finds only row 2 left. So the first undo brings back
    // Eight, and the second Old title.
    list.BtnUpdate->click();
    list.BtnUpdateAll->click();
  });
  Control<QAction>(*form, "mnuLinkCheck")->trigger();
  ASSERT_NE(form->Pages().Items(0).Text, kLinkedA[0].text);
  Control<QAction>(*form, "mnuUndo")->trigger();
  std::string first = kLinkedA[0].text;
  first.replace(first.find("Old title"), 9, "Renamed");
  EXPECT_EQ(form->Pages().Items(0).Text, first);
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), first);
  Control<QAction>(*form, "mnuUndo")->trigger();
  EXPECT_EQ(form->Pages().Items(0).Text, kLinkedA[0].text);
  EXPECT_FALSE(form->NotebookShown().CanUndo());
}

TEST_F(LinkListTest, ANotebookWithoutBrokenLinksIsSaid) {
  ShowPages({"<*1>\r\n"});
  prompts.AnswerMessage(IdOk);
  Control<QAction>(*form, "mnuLinkCheck")->trigger();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, QEL_SJIS("リンク切れはありません"));
}

TEST_F(LinkListTest, DeletingALinkedPageAsksWithNoAsTheDefault) {
  ASSERT_TRUE(form->ShowPage(1, false));
  prompts.AnswerMessage(IdNo);
  Control<QAction>(*form, "mnuPageDel")->trigger();
  ASSERT_EQ(prompts.messages.size(), 1u);
  // Pages are counted, not links, and the page itself is left out: six links lead to page 2, but
  // the other pages holding them are 1 and 4 here, 7 of B.QEL and 1 of c.qel.
  EXPECT_EQ(prompts.messages[0].text,
            QEL_SJIS("このページは 4 ページからリンクされています。削除しますか?"));
  EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Question);
  EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNo);
  // No is the default only while other pages link here; without such links, below, Yes is.
  EXPECT_EQ(prompts.messages[0].defaultButton, IdNo);
  EXPECT_EQ(form->Pages().Count(), 4);

  // The page that only links to itself and others keeps the plain question.
  ASSERT_TRUE(form->ShowPage(3, false));
  prompts.AnswerMessage(IdYes);
  Control<QAction>(*form, "mnuPageDel")->trigger();
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(prompts.messages[1].text, QEL_SJIS("このページを削除しますか?"));
  EXPECT_EQ(prompts.messages[1].defaultButton, IdYes);
  EXPECT_EQ(form->Pages().Count(), 3);
}

// Pages 1 of a.qel and 8 of B.QEL link to page 3; a neighbour changed on disk is read again.
TEST_F(LinkListTest, TheDeleteQuestionCountsTheNeighboursLinks) {
  ASSERT_TRUE(form->ShowPage(2, false));
  prompts.AnswerMessage(IdNo);
  Control<QAction>(*form, "mnuPageDel")->trigger();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text,
            QEL_SJIS("このページは 2 ページからリンクされています。削除しますか?"));
  // The new B.QEL has no page 8, so its link to page 3 is gone and only page 1 of a.qel counts.
  WriteFile(dir.File("B.QEL"), NotebookBytes({{7, "Seven", "<A.QEL*2>\r\n"}}));
  prompts.AnswerMessage(IdNo);
  Control<QAction>(*form, "mnuPageDel")->trigger();
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(prompts.messages[1].text,
            QEL_SJIS("このページは 1 ページからリンクされています。削除しますか?"));
}

class MemoLinksTest : public NotebookWindowTest {
 protected:
  // The point of the viewport over the character at byte offset of the text shown.
  QPoint PointAt(int offset) {
    // Sets the caret to learn where the character is drawn, so calling this also moves the caret
    // and drops a selection.
    Control<ByteMemo>(*form, "MainMemo")->SetSelection(offset, 0);
    const QRect caret = Control<ByteMemo>(*form, "MainMemo")->cursorRect();
    // Three pixels right of the caret lies within the character, not on its left edge.
    return {caret.left() + 3, caret.center().y()};
  }
  void Click(const QPoint& at, Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(Control<ByteMemo>(*form, "MainMemo")->viewport(), Qt::LeftButton, modifiers,
                      at);
  }
  void Move(const QPoint& at, Qt::KeyboardModifiers modifiers) {
    // Built by hand, since QTest::mouseMove takes no keyboard modifiers.
    QMouseEvent move(QEvent::MouseMove, at,
                     Control<ByteMemo>(*form, "MainMemo")->viewport()->mapToGlobal(at),
                     Qt::NoButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(Control<ByteMemo>(*form, "MainMemo")->viewport(), &move);
  }
};

TEST_F(MemoLinksTest, LinksAreDrawnInTheLinkColourAndUnderlined) {
  ShowPages({QEL_SJIS("目次は") + "<*2>" + QEL_SJIS("と") + "<B.QEL*3>\r\nno link\r\n", "two"});
  // Forces the drawing now, so that the formats below are those of the current text.
  Control<ByteMemo>(*form, "MainMemo")->viewport()->repaint();
  const QTextBlock first = Control<ByteMemo>(*form, "MainMemo")->document()->firstBlock();
  const QList<QTextLayout::FormatRange> ranges = first.layout()->formats();
  ASSERT_EQ(ranges.size(), 2);
  // Format positions count characters, not bytes: three Japanese characters precede the first
  // link, which takes 3 to 6, one more follows, and the second starts at 8 and is 9 long.
  EXPECT_EQ(ranges[0].start, 3);
  EXPECT_EQ(ranges[0].length, 4);
  EXPECT_EQ(ranges[1].start, 8);
  EXPECT_EQ(ranges[1].length, 9);
  EXPECT_TRUE(ranges[0].format.fontUnderline());
  EXPECT_EQ(ranges[0].format.foreground().color(),
            Control<ByteMemo>(*form, "MainMemo")->palette().color(QPalette::Link));
  EXPECT_TRUE(first.next().layout()->formats().isEmpty());
  // Drawing the links is no edit.
  EXPECT_FALSE(Control<ByteMemo>(*form, "MainMemo")->Modified());

  // An edit that breaks the link takes its colour away.
  Control<ByteMemo>(*form, "MainMemo")->SetSelection(6, 1);
  // The selection counts CP932 bytes: the three characters take 6, so the opening bracket is
  // selected, and the x replaces it.
  Type("x");
  Control<ByteMemo>(*form, "MainMemo")->viewport()->repaint();
  EXPECT_EQ(
      Control<ByteMemo>(*form, "MainMemo")->document()->firstBlock().layout()->formats().size(), 1);
}

// Links that lead nowhere look so, and following one says why; brackets around blanks are no link.
TEST_F(MemoLinksTest, BrokenLinksLookBrokenAndSayWhyWhenFollowed) {
  // Has to exist before the page is opened and drawn, as the state of a file link is kept until
  // the page is shown again.
  WriteFile(dir.File("memo.txt"), "x");
  WriteNotebook("b.qel", {{1, "B", "b\r\n"}});
  const std::string line = "<*2> <*9> <b.qel*1> <none.qel*1> <memo.txt> <gone.txt> < > <http://x/>";
  Open(WriteNotebook("a.qel", {{1, "A", line + "\r\n"}, {2, "Two", ""}}));
  auto* memo = Control<ByteMemo>(*form, "MainMemo");
  memo->viewport()->repaint();
  const QList<QTextLayout::FormatRange> ranges = memo->document()->firstBlock().layout()->formats();
  const struct {
    const char* link;
    bool broken;
  } links[] = {{"<*2>", false},        {"<*9>", true},        {"<b.qel*1>", false},
               {"<none.qel*1>", true}, {"<memo.txt>", false}, {"<gone.txt>", true},
               {"<http://x/>", false}};
  // Seven formats for eight pairs of brackets, since the one around a blank is no link. ASSERT, as
  // the loop indexes by this size.
  ASSERT_EQ(ranges.size(), static_cast<qsizetype>(std::size(links)));
  for (size_t i = 0; i < std::size(links); ++i) {
    SCOPED_TRACE(links[i].link);
    EXPECT_EQ(ranges[i].start, static_cast<int>(line.find(links[i].link)));
    const QTextCharFormat& format = ranges[i].format;
    EXPECT_EQ(format.underlineStyle() == QTextCharFormat::DashUnderline, links[i].broken);
    EXPECT_EQ(format.foreground().color() == memo->palette().color(QPalette::Link),
              !links[i].broken);
  }

  auto* statusBar = Control<QStatusBar>(*form, "StatusBar");
  // One past the bracket puts the click inside the link. A broken link reports in the status bar,
  // without a message box or a move.
  Click(PointAt(static_cast<int>(line.find("<*9>")) + 1), Qt::ControlModifier);
  EXPECT_EQ(ShownID(), 1);
  EXPECT_EQ(statusBar->currentMessage(), QStringLiteral("リンク先のページがありません (ID: 9)"));
  EXPECT_TRUE(prompts.messages.empty());

  // A file made meanwhile counts once the page is shown again.
  WriteFile(dir.File("gone.txt"), "x");
  ASSERT_TRUE(form->ShowPage(0, false));
  memo->viewport()->repaint();
  // Format 5 is <gone.txt>, now underlined like a working link.
  EXPECT_EQ(memo->document()->firstBlock().layout()->formats()[5].format.underlineStyle(),
            QTextCharFormat::SingleUnderline);
}

// The desktop switches between a light and a dark theme while the program runs.
TEST_F(MemoLinksTest, LinksAndTheSelectionFollowThePaletteAndLinksStayReadable) {
  ShowPages({"go <*2> now\r\n", "two"});
  ByteMemo& memo = *Control<ByteMemo>(*form, "MainMemo");
  // The palette belongs to the whole application, so it is put back at the end; the loop uses
  // EXPECT so that a failure does not skip that.
  const QPalette before = QApplication::palette();
  const auto linkColour = [&] {
    memo.viewport()->repaint();
    const QList<QTextLayout::FormatRange> ranges =
        memo.document()->firstBlock().layout()->formats();
    // Without a link drawn this returns an invalid colour rather than reading past the list.
    return ranges.isEmpty() ? QColor() : ranges[0].format.foreground().color();
  };
  const auto contrast = [](const QColor& a, const QColor& b) {
    return ContrastRatio({static_cast<uint8_t>(a.red()), static_cast<uint8_t>(a.green()),
                          static_cast<uint8_t>(a.blue())},
                         {static_cast<uint8_t>(b.red()), static_cast<uint8_t>(b.green()),
                          static_cast<uint8_t>(b.blue())});
  };
  // By the WCAG formula blue has a contrast of about 8.6 on white and stays; on the dark base it
  // is only about 1.9, so another colour has to be drawn. The third theme's own colour is light
  // enough and stays.
  const struct {
    const char* what;
    QColor base;
    QColor link;
    QColor highlight;
    bool linkKept;
  } themes[] = {
      {"light", Qt::white, QColor(0, 0, 255), QColor(48, 140, 198), true},
      {"dark, link colour left light", QColor(30, 30, 30), QColor(0, 0, 255), QColor(42, 90, 160),
       false},
      {"dark with its own link colour", QColor(30, 30, 30), QColor(100, 170, 255),
       QColor(200, 120, 40), true},
  };
  for (const auto& theme : themes) {
    SCOPED_TRACE(theme.what);
    QPalette colours = before;
    colours.setColor(QPalette::Base, theme.base);
    colours.setColor(QPalette::Text, theme.base.lightness() < 128 ? Qt::white : Qt::black);
    colours.setColor(QPalette::Link, theme.link);
    colours.setColor(QPalette::Highlight, theme.highlight);
    // Set apart from the active colour, so the check below shows that the text area uses the
    // active highlight for both.
    colours.setColor(QPalette::Inactive, QPalette::Highlight, Qt::lightGray);
    QApplication::setPalette(colours);
    // The widgets hear of it through posted events.
    QCoreApplication::processEvents();
    EXPECT_EQ(memo.palette().color(QPalette::Base), theme.base);
    EXPECT_EQ(memo.palette().color(QPalette::Inactive, QPalette::Highlight), theme.highlight);
    const QColor link = linkColour();
    EXPECT_GE(contrast(link, theme.base), 4.5) << link.name().toStdString();
    EXPECT_EQ(link == theme.link, theme.linkKept) << link.name().toStdString();
  }
  QApplication::setPalette(before);
  QCoreApplication::processEvents();
}

TEST_F(MemoLinksTest, CtrlClickFollowsTheLinkAndAPlainClickPlacesTheCaret) {
  ShowPages({"go <*2> now\r\n", "two"});
  // Offset 4 is the star of <*2>, which takes 3 to 6; offset 9, used below, is in the word now.
  const QPoint onLink = PointAt(4);
  Click(onLink, Qt::NoModifier);
  EXPECT_EQ(ShownID(), 1);
  Click(PointAt(9), Qt::ControlModifier);
  EXPECT_EQ(ShownID(), 1);
  Click(onLink, Qt::ControlModifier);
  EXPECT_EQ(ShownID(), 2);
  EXPECT_EQ(HistoryCount(), 1);
}

TEST_F(MemoLinksTest, ThePointerIsAHandOverALinkWhileCtrlIsHeld) {
  ShowPages({"go <*2> now\r\n"});
  QWidget* viewport = Control<ByteMemo>(*form, "MainMemo")->viewport();
  const QPoint onLink = PointAt(5);
  Move(onLink, Qt::NoModifier);
  EXPECT_EQ(viewport->cursor().shape(), Qt::IBeamCursor);
  Move(onLink, Qt::ControlModifier);
  EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
  Move(PointAt(9), Qt::ControlModifier);
  EXPECT_EQ(viewport->cursor().shape(), Qt::IBeamCursor);

  // Pressing and releasing Ctrl with the pointer resting on the link.
  Move(onLink, Qt::NoModifier);
  // A key event carries no position, so the real pointer has to rest on the link before Ctrl is
  // pressed.
  QCursor::setPos(viewport->mapToGlobal(onLink));
  PressKey(Control<ByteMemo>(*form, "MainMemo"), Qt::Key_Control, Qt::ControlModifier);
  EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  QApplication::sendEvent(Control<ByteMemo>(*form, "MainMemo"), &release);
  EXPECT_EQ(viewport->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(MemoLinksTest, CtrlEAndThePopUpItemFollowTheLinkAtTheCaret) {
  ShowPages({"go <*2> now <*3>\r\n", "two", "three"});
  for (QAction* item :
       {Control<QAction>(*form, "mnuJumpLink"), Control<QAction>(*form, "mnuLinkJump")}) {
    SCOPED_TRACE(item->text().toStdString());
    Control<ByteMemo>(*form, "MainMemo")->SetSelection(5, 0);
    item->trigger();
    EXPECT_EQ(ShownID(), 2);
    form->BtnReturnClick();
    // With the caret outside every link nothing happens.
    Control<ByteMemo>(*form, "MainMemo")->SetSelection(9, 0);
    item->trigger();
    EXPECT_EQ(ShownID(), 1);
    // A selection is the link, as before.
    Control<ByteMemo>(*form, "MainMemo")->SetSelection(12, 4);
    // The text selected from offset 12 on is <*3>, so page 3 is shown and not page 2.
    item->trigger();
    EXPECT_EQ(ShownID(), 3);
    form->BtnReturnClick();
  }
}

}  // namespace
}  // namespace qel::test
