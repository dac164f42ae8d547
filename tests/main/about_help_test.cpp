/*
 * Tests the about box and the help viewer, mostly by triggering the main window's menu actions as
 * a user would and then inspecting the window that appears. The tests share the main window
 * fixture, which supplies the window, its settings and the recorded prompts. The last two tests
 * need no main window: one drives a viewer directly, the other checks only how the help file's
 * path is chosen. The palette test changes state of the whole application and has to put it back.
 */
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <filesystem>

#include "main/about.h"
#include "main/frm_main.h"
#include "main/help_viewer.h"
#include "main/version.h"
#include "platform/colour_contrast.h"
#include "support/notebook_window.h"
#include "support/temp_dir.h"

namespace qel::test {
namespace {

using AboutAndHelp = MainWindowTest;

// The trigger does not return until the modal box is closed, so the inspection is queued
// beforehand. It copies what it finds into locals, and the expectations run after the box has
// gone. Three rounds show that the box can be opened again.
TEST_F(AboutAndHelp, AboutBoxShowsTheVersionModallyAndOpensAgain) {
  TfrmMain& w = Window();
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    QString caption, version, focus;
    QSize size;
    bool modal = false;
    // Runs inside the box's own event loop; whatever it finds, it closes the modal window.
    QTimer::singleShot(0, [&] {
      QWidget* active = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<TfrmAboutBox*>(active)) {
        caption = box->windowTitle();
        version = box->Version->text();
        size = box->size();
        modal = box->isModal();
        focus = box->focusWidget() == box->OKButton ? "OK" : "other";
        box->OKButton->click();
      } else if (active) {
        // Some other modal window would block the trigger for good; closing it lets the test go on
        // and fail on the empty caption.
        active->close();
      }
    });
    Control<QAction>(w, "mnuAbout")->trigger();
    EXPECT_EQ(caption, QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    EXPECT_EQ(version, QStringLiteral("Version ") + QString::fromLatin1(VersionText));
    EXPECT_EQ(size, QSize(304, 150));
    EXPECT_TRUE(modal);
    EXPECT_EQ(focus, QStringLiteral("OK"));
  }
  // One sound for each of the three openings, and no box left behind as a child of the window.
  EXPECT_EQ(prompts.sounds, std::vector<Sound>(3, Sound::Asterisk));
  EXPECT_EQ(w.findChildren<TfrmAboutBox*>().size(), 0);
}

TEST_F(AboutAndHelp, HelpOpensAtItsContentsAndClosesWithTheWindow) {
  ASSERT_TRUE(std::filesystem::exists(HelpFilePath())) << HelpFilePath();
  TfrmMain& w = Window();
  Control<QAction>(w, "mnuContents")->trigger();
  // Asserted before the pointer is used, so that a missing viewer ends the test instead of
  // crashing it.
  ASSERT_NE(w.findChild<HelpViewer*>(QStringLiteral("HelpWindow")), nullptr);
  HelpViewer* viewer = w.findChild<HelpViewer*>(QStringLiteral("HelpWindow"));
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_TRUE(viewer->isWindow());
  EXPECT_EQ(viewer->Browser->source().fileName(), QStringLiteral("index.html"));
  EXPECT_TRUE(viewer->Browser->toPlainText().contains(QStringLiteral("目次")));
  EXPECT_TRUE(viewer->Browser->toPlainText().contains(QStringLiteral("戻る")));
  // The keyboard's way to the title field is told there.
  EXPECT_TRUE(viewer->Browser->toPlainText().contains(QStringLiteral("タイトルと本文の切り替え")));

  Control<QAction>(w, "mnuContents")->trigger();
  // The same pointer means that a second request reuses the open viewer rather than adding
  // another.
  EXPECT_EQ(w.findChild<HelpViewer*>(QStringLiteral("HelpWindow")), viewer);

  ASSERT_TRUE(w.close());
  EXPECT_FALSE(viewer->isVisible());
}

TEST_F(AboutAndHelp, HelpOpensWhollyOnTheScreenAlsoBesideAWindowNearItsEdge) {
  // Written before Window() is first called here, so that the window can start from these values.
  // They put its right edge at 900 + 600 = 1500 and its bottom edge at 700 + 400 = 1100, leaving
  // little or no room beside it on a small screen.
  WriteSettings("[設定]\nleft=900\ntop=700\nwidth=600\nheight=400\n");
  TfrmMain& w = Window();
  Control<QAction>(w, "mnuContents")->trigger();
  ASSERT_NE(Control<HelpViewer>(w, "HelpWindow"), nullptr);
  HelpViewer& viewer = *Control<HelpViewer>(w, "HelpWindow");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
  // The position can still change after the window is first exposed, so the geometry is read only
  // once it has settled.
  WaitUntilPlaced(viewer);
  const QRect available = w.screen()->availableGeometry();
  // frameGeometry includes the title bar and borders, which must be on the screen as well.
  const QRect placed = viewer.frameGeometry();
  EXPECT_TRUE(available.contains(placed))
      << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
}

// A screen reader announces the help as a window of its own and follows the focus into the
// document, which the window gives it when it becomes active; Esc closes it.
TEST_F(AboutAndHelp, HelpIsAWindowThatTakesTheFocusAndClosesWithEscape) {
  TfrmMain& w = Window();
  Control<QAction>(w, "mnuContents")->trigger();
  HelpViewer* viewer = Control<HelpViewer>(w, "HelpWindow");
  ASSERT_NE(viewer, nullptr);
  // A transient window counts as active while its owner is: wait for the viewer itself.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == viewer; }));

  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(viewer);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Dialog);
  EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("QEL ヘルプ"));
  QAccessibleInterface* document = QAccessible::queryAccessibleInterface(viewer->Browser);
  // Only a name of some kind is required of the document, whereas the window's name is checked
  // exactly.
  EXPECT_FALSE(document->text(QAccessible::Name).isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), viewer->Browser);

  // The key goes to the browser, which has the focus, yet it must close the whole viewer and leave
  // the main window open.
  QTest::keyClick(viewer->Browser, Qt::Key_Escape);
  EXPECT_FALSE(viewer->isVisible());
  EXPECT_TRUE(w.isVisible());
  // It opens again, at its contents.
  Control<QAction>(w, "mnuContents")->trigger();
  EXPECT_TRUE(viewer->isVisible());
}

// The colour of the first link of the document as the browser draws it.
QColor FirstLinkColour(const QTextBrowser& browser) {
  for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      // An anchor without an href is only a jump target, not a link, and is passed over.
      if (format.isAnchor() && !format.anchorHref().isEmpty()) return format.foreground().color();
    }
  }
  // An invalid colour tells that the document has no link.
  return {};
}

Rgb RgbOf(const QColor& c) {
  return {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
          static_cast<uint8_t>(c.blue())};
}

// Checks the link colour under the starting palette, under a dark one and after the return to the
// first. The colour is read from the document's own text format, so a palette change that reached
// only the widget would not pass.
TEST_F(AboutAndHelp, HelpLinksFollowAPaletteChangeAndStayReadable) {
  TfrmMain& w = Window();
  Control<QAction>(w, "mnuContents")->trigger();
  HelpViewer& viewer = *Control<HelpViewer>(w, "HelpWindow");
  const QPalette before = QApplication::palette();
  EXPECT_EQ(FirstLinkColour(*viewer.Browser), viewer.Browser->palette().color(QPalette::Link));

  QPalette dark = before;
  dark.setColor(QPalette::Base, QColor(30, 30, 30));
  dark.setColor(QPalette::Text, Qt::white);
  // Pure blue on (30, 30, 30) has a contrast of only about 1.9 by the WCAG formula, so the viewer
  // cannot simply take over the palette's link colour and still reach 4.5.
  dark.setColor(QPalette::Link, QColor(0, 0, 255));
  QApplication::setPalette(dark);
  // Lets pending events be handled before the colour is read.
  QCoreApplication::processEvents();
  const QColor link = FirstLinkColour(*viewer.Browser);
  EXPECT_GE(ContrastRatio(RgbOf(link), {30, 30, 30}), 4.5) << link.name().toStdString();
  // Recolouring must not lose the page that was open.
  EXPECT_EQ(viewer.Browser->source().fileName(), QStringLiteral("index.html"));

  // The palette belongs to the whole application and would carry over into later tests; restoring
  // it also shows that the links follow back.
  QApplication::setPalette(before);
  QCoreApplication::processEvents();
  EXPECT_EQ(FirstLinkColour(*viewer.Browser), before.color(QPalette::Link));
}

TEST_F(AboutAndHelp, MissingHelpIsReportedInTheViewer) {
  HelpViewer viewer(nullptr);
  // The text must name the path that was tried as well as say that the help was not found.
  viewer.ShowContents("/nonexistent/help/index.html");
  EXPECT_TRUE(viewer.Browser->toPlainText().contains(QStringLiteral("見つかりません")));
  EXPECT_TRUE(
      viewer.Browser->toPlainText().contains(QStringLiteral("/nonexistent/help/index.html")));
}

// Adds the two places one after the other. With neither present the path beside the program is
// returned although nothing is there; with only the installed help that one is found; with both,
// the copy beside the program wins.
TEST_F(AboutAndHelp, HelpIsFoundBesideTheProgramOrInstalled) {
  TempDir root;
  std::filesystem::create_directories(root.File("bin"));
  EXPECT_EQ(HelpFilePath(root.File("bin")), root.File("bin") + "/help/index.html");  // neither

  std::filesystem::create_directories(root.File("share/qel/help"));
  WriteFile(root.File("share/qel/help/index.html"), "<p>installed</p>");
  EXPECT_EQ(HelpFilePath(root.File("bin")), root.File("share/qel/help/index.html"));

  std::filesystem::create_directories(root.File("bin/help"));
  WriteFile(root.File("bin/help/index.html"), "<p>build tree</p>");
  EXPECT_EQ(HelpFilePath(root.File("bin")), root.File("bin") + "/help/index.html");
}

}  // namespace
}  // namespace qel::test
