/*
 * Captures accessible alerts by swapping Qt's update handler for a static function, which reaches
 * the living recorder through one shared pointer and appends to its list for later lookup by
 * source object.
 */
#include "ui/support/AccessibleAlerts.h"

#include <QAccessibleEvent>

namespace mevo::testing {

namespace {

// Qt takes a plain function as the handler: it finds the recorder installed through this.
AccessibleAlerts*& installed() {
    static AccessibleAlerts* recorder = nullptr;
    return recorder;
}

}  // namespace

AccessibleAlerts::AccessibleAlerts() {
    installed() = this;
    previous_ = QAccessible::installUpdateHandler(&AccessibleAlerts::record);
}

AccessibleAlerts::~AccessibleAlerts() {
    QAccessible::installUpdateHandler(previous_);
    installed() = nullptr;
}

void AccessibleAlerts::record(QAccessibleEvent* event) {
    AccessibleAlerts* recorder = installed();
    if (!recorder || event->type() != QAccessible::Alert) return;
    QAccessibleInterface* face = event->accessibleInterface();
    // The text is read now, since the source may change its description or be destroyed before the
    // test asks. A source without an interface is kept with an empty text.
    recorder->alerts_.append({event->object(), face ? face->text(QAccessible::Description) : QString()});
}

QStringList AccessibleAlerts::saidBy(const QObject& source) const {
    QStringList texts;
    for (const auto& alert : alerts_) {
        if (alert.source == &source) texts << alert.text;
    }
    return texts;
}

}  // namespace mevo::testing
