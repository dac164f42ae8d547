/*
 * Zooms the text area by keys, wheel and menu actions, and checks that the zoom stays apart from
 * the font setting. EditorFont() and the title field keep the chosen font, while the memo shows
 * that font enlarged or reduced. The settings file gets the chosen size, not the zoomed one.
 */
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include "main/frm_main.h"
#include "main/japanese_font.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "platform/ini_file.h"
#include "support/notebook_window.h"
#include "text/sjis_literal.h"

namespace qel::test {
namespace {

using ZoomTest = NotebookWindowTest;

// Sends the event straight to the viewport, so no real pointer is needed. Qt counts the angle in
// eighths of a degree: a delta of 120 is 15 degrees, one notch of a common wheel.
void Wheel(QWidget* viewport, int delta, Qt::KeyboardModifiers modifiers) {
  const QPointF at(10, 10);
  QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                    modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &wheel);
}

TEST_F(ZoomTest, KeysAndTheWheelZoomTheTextAreaOnly) {
  auto* memo = Control<ByteMemo>(*form, "MainMemo");
  auto* title = Control<ByteLineEdit>(*form, "TitleEdit");
  const QFont font = form->EditorFont();
  const qreal size = memo->font().pointSizeF();
  memo->setFocus();

  QTest::keyClick(memo, Qt::Key_Plus, Qt::ControlModifier);
  const qreal larger = memo->font().pointSizeF();
  EXPECT_GT(larger, size);
  Wheel(memo->viewport(), 120, Qt::ControlModifier);
  EXPECT_GT(memo->font().pointSizeF(), larger);
  Wheel(memo->viewport(), -120, Qt::ControlModifier);
  // Compared exactly: one step up and one down must lead back to the same size.
  EXPECT_EQ(memo->font().pointSizeF(), larger);
  // One step up is still in force here, so two steps down end one step below the starting size.
  QTest::keyClick(memo, Qt::Key_Minus, Qt::ControlModifier);
  QTest::keyClick(memo, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_LT(memo->font().pointSizeF(), size);
  // A wheel without Ctrl scrolls and zooms nothing.
  const qreal smaller = memo->font().pointSizeF();
  Wheel(memo->viewport(), 120, Qt::NoModifier);
  EXPECT_EQ(memo->font().pointSizeF(), smaller);
  // Nor the title field nor the font setting follow.
  EXPECT_EQ(title->font(), FontToDraw(font));
  EXPECT_EQ(form->EditorFont(), font);
  QTest::keyClick(memo, Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(memo->font(), FontToDraw(font));

  // A font chosen while zoomed keeps the zoom; the settings file gets the font as chosen.
  Control<QAction>(*form, "mnuZoomIn")->trigger();
  QFont chosen = font;
  chosen.setPointSize(20);
  form->SetEditorFont(chosen);
  EXPECT_GT(memo->font().pointSizeF(), 20);
  ASSERT_TRUE(form->close());
  // The default of 0 makes a missing key fail as well.
  EXPECT_EQ(IniFile(SettingsPath()).ReadInteger(QEL_SJIS("設定"), "FontSize", 0), 20);
}

TEST_F(ZoomTest, ZoomStopsAtItsLimits) {
  auto* memo = Control<ByteMemo>(*form, "MainMemo");
  for (int i = 0; i < 40; ++i) Control<QAction>(*form, "mnuZoomOut")->trigger();
  EXPECT_GE(memo->font().pointSizeF(), 1);
  // This loop starts from the smallest size, so its 40 steps must cross the whole range; the extra
  // step after it proves that the top was reached.
  for (int i = 0; i < 40; ++i) Control<QAction>(*form, "mnuZoomIn")->trigger();
  const qreal largest = memo->font().pointSizeF();
  EXPECT_LT(largest, 100);
  Control<QAction>(*form, "mnuZoomIn")->trigger();
  EXPECT_EQ(memo->font().pointSizeF(), largest);
}

}  // namespace
}  // namespace qel::test
