/*
 * Lets Return and the keypad's Enter click a push button through an event filter that is parented
 * to the button and so goes with it.
 */
#include "platform/enter_clicks.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace qel {
namespace {

class EnterFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the keypad comes with KeypadModifier set, which must not count as a held modifier.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        modifiers != Qt::NoModifier) {
      return false;
    }
    auto* button = static_cast<QPushButton*>(watched);
    if (button->isEnabled()) button->click();
    return true;
  }
};

}  // namespace

void ClickOnEnter(QPushButton& button) {
  button.setAutoDefault(false);
  button.installEventFilter(new EnterFilter(&button));
}

}  // namespace qel
