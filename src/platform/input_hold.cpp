#include "platform/input_hold.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <utility>

namespace qel {

InputHold::InputHold(std::function<void()> escape) : escape_(std::move(escape)) {
  qApp->installEventFilter(this);
}

InputHold::~InputHold() { qApp->removeEventFilter(this); }

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      break;
    default:
      return false;
  }
  const auto* widget = qobject_cast<QWidget*>(watched);
  // A shortcut goes to its action, which is no widget.
  if (widget == nullptr && event->type() != QEvent::Shortcut) return false;
  const QWidget* modal = QApplication::activeModalWidget();
  if (widget != nullptr && modal != nullptr && (modal == widget || modal->isAncestorOf(widget))) {
    return false;
  }
  // Claimed, so that the key comes as a key press, here, instead of to a shortcut.
  if (event->type() == QEvent::ShortcutOverride) event->accept();
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && escape_) {
    escape_();
  }
  return true;
}

}  // namespace qel
