/*
 * Zooms the text area in steps of a tenth, by menu or by Ctrl and wheel. The commands go through
 * ZoomMemo, which keeps the step count, and ShowMemoFont, which derives the font afresh from the
 * title field's, so that rounding does not build up.
 */
#include <QAction>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "main/frm_main.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"

// The text area's zoom lasts for the run: the font setting stays the title field's.
namespace qel {
namespace {

constexpr int MinZoomSteps = -6;
constexpr int MaxZoomSteps = 12;
constexpr double ZoomStep = 1.1;

QFont Zoomed(QFont font, int steps) {
  if (steps == 0) return font;
  const double factor = std::pow(ZoomStep, steps);
  if (font.pointSizeF() > 0) {
    // Rounded to half points and at least 1: 10 points at 2 steps make 12.1, set as 12.
    font.setPointSizeF(std::max(1.0, std::round(font.pointSizeF() * factor * 2) / 2));
  } else if (font.pixelSize() > 0) {
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * factor))));
  }
  return font;
}

}  // namespace

void TfrmMain::ZoomMemo(int steps) {
  // 0 means reset, and sets the font again even when the zoom is 0 already.
  const int zoom = steps == 0 ? 0 : std::clamp(zoomSteps_ + steps, MinZoomSteps, MaxZoomSteps);
  if (zoom == zoomSteps_ && steps != 0) return;
  zoomSteps_ = zoom;
  ShowMemoFont();
}

void TfrmMain::ShowMemoFont() { MainMemo->setFont(Zoomed(TitleEdit->font(), zoomSteps_)); }

void TfrmMain::mnuZoomInClick() { ZoomMemo(1); }

void TfrmMain::mnuZoomOutClick() { ZoomMemo(-1); }

void TfrmMain::mnuZoomResetClick() { ZoomMemo(0); }

bool TfrmMain::MemoWheel(QObject* watched, const QWheelEvent& wheel) {
  if (watched != MainMemo->TextSurface() || !wheel.modifiers().testFlag(Qt::ControlModifier)) {
    return false;
  }
  const int delta = wheel.angleDelta().y();
  if (delta != 0) ZoomMemo(delta > 0 ? 1 : -1);
  return true;
}

}  // namespace qel
