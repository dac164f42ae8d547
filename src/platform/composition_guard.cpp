#include "platform/composition_guard.h"

#include <QElapsedTimer>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QPointer>
#include <QWidget>

namespace qel {
namespace {

// The input method's second commit comes within a few event-loop turns; a commit much later is
// the user's own.
constexpr qint64 kRepeatMs = 1000;

// The composition that a control ended as the focus left it, application-wide.
struct LeftComposition {
  QPointer<QWidget> control;
  QString text;
  QElapsedTimer since;
};

LeftComposition& Left() {
  static LeftComposition left;
  return left;
}

}  // namespace

bool CompositionGuard::Accepts(QWidget* control, const QInputMethodEvent& event) {
  LeftComposition& left = Left();
  if (!event.preeditString().isEmpty()) {
    // A new composition: whatever the input method still had to repeat is past.
    composedSinceFocus_ = true;
    left.control = nullptr;
    preedit_ = event.preeditString();
    committed_.clear();
    return true;
  }
  const QString commit = event.commitString();
  if (commit.isEmpty()) {
    preedit_.clear();
    return true;
  }
  if (!composedSinceFocus_ && left.control && left.control != control && left.text == commit &&
      left.since.elapsed() < kRepeatMs) {
    left.control = nullptr;
    return false;
  }
  committed_ = preedit_.isEmpty() ? QString() : commit;
  preedit_.clear();
  return true;
}

void CompositionGuard::FocusIn() { composedSinceFocus_ = false; }

void CompositionGuard::FocusOut(QWidget* control, const QFocusEvent& event) {
  // A menu or pop-up leaves the composition open in the control.
  if (event.reason() == Qt::PopupFocusReason || event.reason() == Qt::MenuBarFocusReason) return;
  const QString ended = preedit_.isEmpty() ? committed_ : preedit_;
  preedit_.clear();
  committed_.clear();
  if (ended.isEmpty()) return;
  LeftComposition& left = Left();
  left.control = control;
  left.text = ended;
  left.since.start();
}

bool NamesItsOwnRange(const QInputMethodEvent& event) {
  return event.replacementLength() > 0 || event.replacementStart() != 0;
}

}  // namespace qel
