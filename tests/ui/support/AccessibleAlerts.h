#pragma once

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QStringList>

namespace mevo::testing {

// Stands where a screen reader's bridge would while it lives: each accessible alert
// (QAccessible::updateAccessibility with QAccessible::Alert) is kept with its source and the
// description the source gives at that moment; other events go nowhere. Qt hands events to
// the handler only while its accessibility is active, which needs a platform bridge (the
// offscreen platform has none). One at a time; the handler before it is put back at the end.
class AccessibleAlerts {
public:
    AccessibleAlerts();
    ~AccessibleAlerts();
    AccessibleAlerts(const AccessibleAlerts&) = delete;
    AccessibleAlerts& operator=(const AccessibleAlerts&) = delete;

    // What `source` announced, in order.
    QStringList saidBy(const QObject& source) const;

private:
    struct Alert {
        QPointer<QObject> source;
        QString text;
    };
    static void record(QAccessibleEvent* event);

    QAccessible::UpdateHandler previous_ = nullptr;
    QList<Alert> alerts_;
};

}  // namespace mevo::testing
