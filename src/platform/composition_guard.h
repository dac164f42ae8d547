#pragma once

#include <QString>

class QFocusEvent;
class QInputMethodEvent;

namespace qel {

// What a text control needs to keep its text right when a click ends a composition. The control
// commits its own pre-edit as the focus leaves it, or as a click in it moves the caret; the input
// method then commits the same text once more, into the control that has the focus by then, at
// its caret. Each control keeps one guard and shows it its input-method, focus and mouse-press
// events.
class CompositionGuard {
 public:
  // For the control's inputMethodEvent: false when the event is that second commit (one that
  // arrives in a control that has shown no pre-edit since it got the focus or since the click,
  // soon after a control ended a composition with the same text that way). The control then
  // gets an empty event instead, which ends the composition with nothing inserted.
  bool Accepts(const QInputMethodEvent& event);
  void FocusIn();
  void FocusOut(const QFocusEvent& event);
  // Before the control's own mousePressEvent: a press outside the pre-edit commits it.
  void MousePress();

 private:
  void Ended(QString text, bool commitToCome);

  // Whether a pre-edit was shown since the focus came or since a click ended a composition.
  bool composedSince_ = false;
  QString preedit_;    // the pre-edit shown
  QString committed_;  // the text of the composition that the last commit ended
};

// Whether an input-method event names the text it replaces itself (a reconversion, a deletion
// around the caret). Qt's editors would remove their selection besides: the control drops the
// selection, keeping the caret, before it lets the editor take the event.
bool NamesItsOwnRange(const QInputMethodEvent& event);

}  // namespace qel
