#include "platform/after_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <deque>
#include <utility>

namespace qel {
namespace {

const QEvent::Type kAfterPaint = static_cast<QEvent::Type>(QEvent::registerEventType());
const char* const kQueueName = "qelAfterPaint";

// The context's queue of work, its child: the work goes with it.
class AfterPaintQueue : public QObject {
 public:
  explicit AfterPaintQueue(QObject* context) : QObject(context) {
    setObjectName(QString::fromLatin1(kQueueName));
  }

  void Add(std::function<void()> work) {
    work_.push_back(std::move(work));
    // The update requests are posted at low priority; among equals, events keep their order.
    QCoreApplication::postEvent(this, new QEvent(kAfterPaint), Qt::LowEventPriority);
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() != kAfterPaint) return QObject::event(event);
    if (work_.empty()) return true;
    const std::function<void()> work = std::move(work_.front());
    work_.pop_front();
    work();
    return true;
  }

 private:
  std::deque<std::function<void()>> work_;
};

}  // namespace

void AfterPaint(QObject* context, std::function<void()> work) {
  // Found by name: the class has no meta-object of its own to be told apart by.
  auto* queue = static_cast<AfterPaintQueue*>(
      context->findChild<QObject*>(QString::fromLatin1(kQueueName), Qt::FindDirectChildrenOnly));
  if (queue == nullptr) queue = new AfterPaintQueue(context);
  queue->Add(std::move(work));
}

}  // namespace qel
