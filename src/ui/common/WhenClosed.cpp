#include "ui/common/WhenClosed.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace mevo {
namespace {

// Lives as a child of the watched widget: it goes with the widget at the latest.
class CloseWatch : public QObject {
public:
    CloseWatch(QWidget& widget, QObject* context, std::function<void()> then)
        : QObject(&widget), context_(context), then_(std::move(then)) {
        widget.installEventFilter(this);
    }
    ~CloseWatch() override { fire(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close) {
            fire();
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void fire() {
        if (!then_) return;
        // Queued: the menu or dialog finishes closing (and its exec() returns) first.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [context = context_, then = std::move(then_)] {
                if (context) then();
            },
            Qt::QueuedConnection);
        then_ = nullptr;
    }

    QPointer<QObject> context_;
    std::function<void()> then_;
};

}  // namespace

void whenClosed(QWidget& widget, QObject* context, std::function<void()> then) {
    new CloseWatch(widget, context, std::move(then));
}

}  // namespace mevo
