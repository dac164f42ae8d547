#include "platform/palette_follow.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>

#include "platform/colour_contrast.h"

namespace qel {
namespace {

void CopyActiveSelectionColours(QWidget& control) {
  const QPalette& now = control.palette();
  // Only these colours are the control's own; every other one goes on following the desktop.
  QPalette own;
  bool changed = false;
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    const QColor active = now.color(QPalette::Active, role);
    own.setColor(QPalette::Inactive, role, active);
    changed = changed || now.color(QPalette::Inactive, role) != active;
  }
  if (changed) control.setPalette(own);
}

// The inactive colours set here are the widget's own and stay when the palette changes: they
// are taken again from the new active ones.
class SelectionShown : public QObject {
 public:
  explicit SelectionShown(QWidget& control) : QObject(&control), control_(control) {
    CopyActiveSelectionColours(control_);
    control_.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &control_ && event->type() == QEvent::PaletteChange) {
      CopyActiveSelectionColours(control_);
    }
    return false;
  }

 private:
  QWidget& control_;
};

Rgb ToRgb(const QColor& c) {
  return {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
          static_cast<uint8_t>(c.blue())};
}

}  // namespace

void KeepSelectionShown(QWidget& control) { new SelectionShown(control); }

QColor ReadableLinkColour(const QWidget& control) {
  const QPalette& colours = control.palette();
  const Rgb chosen = ReadableOn(ToRgb(colours.color(QPalette::Active, QPalette::Link)),
                                ToRgb(colours.color(QPalette::Active, QPalette::Base)));
  return {chosen.red, chosen.green, chosen.blue};
}

}  // namespace qel
