#pragma once

#include <QString>

class QFocusEvent;
class QInputMethodEvent;
class QWidget;

namespace qel {

// What a text control needs to keep its text right when the focus moves during a composition.
// The control commits its own pre-edit as the focus leaves it; the input method then commits the
// same text once more, and that second commit reaches the control that has the focus by then.
// Each control keeps one guard and shows it its input-method and focus events.
class CompositionGuard {
 public:
  // For the control's inputMethodEvent: false when the event is that second commit (one that
  // arrives in a control that has shown no pre-edit since it got the focus, soon after another
  // control ended a composition with the same text as the focus left it). The control then
  // gets an empty event instead, which ends the composition with nothing inserted.
  bool Accepts(QWidget* control, const QInputMethodEvent& event);
  void FocusIn();
  void FocusOut(QWidget* control, const QFocusEvent& event);

 private:
  bool composedSinceFocus_ = false;
  QString preedit_;    // the pre-edit shown
  QString committed_;  // the text of the composition that the last commit ended
};

// Whether an input-method event names the text it replaces itself (a reconversion, a deletion
// around the caret). Qt's editors would remove their selection besides: the control drops the
// selection, keeping the caret, before it lets the editor take the event.
bool NamesItsOwnRange(const QInputMethodEvent& event);

}  // namespace qel
