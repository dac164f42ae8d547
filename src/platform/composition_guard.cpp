#include "platform/composition_guard.h"

#include <QElapsedTimer>
#include <QFocusEvent>
#include <QInputMethodEvent>

namespace qel {
namespace {

// The input method's second commit comes within a few event-loop turns; a commit much later is
// the user's own.
constexpr qint64 kRepeatMs = 1000;

// The composition that a click ended, application-wide: the input method repeats it into
// whichever control has the focus.
struct EndedComposition {
  QString text;
  QElapsedTimer since;
  // A click in the control ends the composition before Qt has committed it: that commit is the
  // first of the two.
  bool commitToCome = false;
};

EndedComposition& LastEnded() {
  static EndedComposition ended;
  return ended;
}

}  // namespace

bool CompositionGuard::Accepts(const QInputMethodEvent& event) {
  EndedComposition& ended = LastEnded();
  if (!event.preeditString().isEmpty()) {
    // A new composition: whatever the input method still had to repeat is past.
    composedSince_ = true;
    ended.text.clear();
    preedit_ = event.preeditString();
    committed_.clear();
    return true;
  }
  const QString commit = event.commitString();
  if (commit.isEmpty()) {
    preedit_.clear();
    return true;
  }
  if (!composedSince_ && ended.text == commit && ended.since.elapsed() < kRepeatMs) {
    if (!ended.commitToCome) {
      ended.text.clear();
      return false;
    }
    ended.commitToCome = false;
  }
  committed_ = preedit_.isEmpty() ? QString() : commit;
  preedit_.clear();
  return true;
}

void CompositionGuard::FocusIn() { composedSince_ = false; }

void CompositionGuard::FocusOut(const QFocusEvent& event) {
  // A menu or pop-up leaves the composition open in the control.
  if (event.reason() == Qt::PopupFocusReason || event.reason() == Qt::MenuBarFocusReason) return;
  // Qt has committed the pre-edit into the control just before the focus leaves it.
  Ended(committed_, false);
}

void CompositionGuard::MousePress() {
  if (preedit_.isEmpty()) return;
  Ended(preedit_, true);
  composedSince_ = false;
}

void CompositionGuard::Ended(QString text, bool commitToCome) {
  preedit_.clear();
  committed_.clear();
  if (text.isEmpty()) return;
  EndedComposition& ended = LastEnded();
  ended.text = text;
  ended.since.start();
  ended.commitToCome = commitToCome;
}

bool NamesItsOwnRange(const QInputMethodEvent& event) {
  return event.replacementLength() > 0 || event.replacementStart() != 0;
}

}  // namespace qel
