#include "ui/common/AccessibleTextRole.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QTextDocument>

namespace mevo {

namespace {

constexpr char kRoleProperty[] = "mevoAccessibleTextRole";

class TextAccessible : public QAccessibleWidget {
public:
    TextAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text type) const override {
        if (type != QAccessible::Name || !widget()->accessibleName().isEmpty()) return QAccessibleWidget::text(type);
        const auto* label = qobject_cast<const QLabel*>(widget());
        if (!label) return QAccessibleWidget::text(type);
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (!rich) return label->text();
        QTextDocument document;
        document.setHtml(label->text());
        return document.toPlainText();
    }
};

QAccessibleInterface* textRoleFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    const QVariant role = object->property(kRoleProperty);
    if (!role.isValid()) return nullptr;
    return new TextAccessible(static_cast<QWidget*>(object), static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void setAccessibleTextRole(QWidget& widget, QAccessible::Role role) {
    // Each time: Qt drops its factories with the application object, and installing one
    // already there adds nothing.
    QAccessible::installFactory(textRoleFactory);
    widget.setProperty(kRoleProperty, static_cast<int>(role));
    // Qt keeps the first object it made for a widget (a label's, made when its text was set).
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&widget);
    if (made && made->role() != role) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void markAsHeading(QLabel& label) { setAccessibleTextRole(label, QAccessible::Heading); }

}  // namespace mevo
