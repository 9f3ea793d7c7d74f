/*
 * Runs a follow-up when an operation ends, and keeps a control disabled and its indicator visible
 * until then.
 */
#include "ui/themebuilder/advanced/inspector/FutureWatch.h"

#include <QPointer>
#include <QProgressBar>
#include <QWidget>

#include "ui/common/ThenWhileAlive.h"

namespace mevo {

void afterFinished(QObject* context, const QFuture<void>& operation, std::function<void()> then) {
    thenWhileAlive(operation, context, [then = std::move(then)] {
        // An empty follow-up is allowed and does nothing.
        if (then) then();
    });
}

QProgressBar* busyBar(const char* name, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    // An empty range makes Qt show a moving bar without a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    bar->setAccessibleName(QObject::tr("Working"));
    bar->hide();
    return bar;
}

void busyUntilFinished(QWidget* control, QWidget* indicator, const QFuture<void>& operation,
                       std::function<void()> then) {
    control->setProperty("busy", true);
    control->setEnabled(false);
    // One indicator may serve several controls: it shows while any of them is busy.
    const auto count = [](QWidget* shown, int step) {
        // An unset property reads as 0: two overlapping operations count 1, 2, 1, 0, and the
        // indicator hides at 0.
        const int busy = shown->property("busyCount").toInt() + step;
        shown->setProperty("busyCount", busy);
        shown->setVisible(busy > 0);
    };
    if (indicator) count(indicator, 1);
    QPointer<QWidget> shownIndicator(indicator);
    afterFinished(control, operation, [control, shownIndicator, count, then = std::move(then)] {
        // Cleared before the follow-up runs, because ElementInspector::showHidden leaves a busy
        // switch alone.
        control->setProperty("busy", false);
        control->setEnabled(true);
        if (shownIndicator) count(shownIndicator, -1);
        if (then) then();
    });
}

}  // namespace mevo
