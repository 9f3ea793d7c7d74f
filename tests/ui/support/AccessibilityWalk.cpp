#include "ui/support/AccessibilityWalk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <map>

namespace mevo::testing {

namespace {

// Parts of a composite control that the control itself names and reaches (a picker's field,
// a tab bar's scroll arrows, a scroll bar).
bool insideComposite(const QWidget& widget, const QWidget& root) {
    for (const QWidget* up = widget.parentWidget(); up && up != &root; up = up->parentWidget()) {
        if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up) ||
            qobject_cast<const QTabBar*>(up) || qobject_cast<const QCalendarWidget*>(up) ||
            qobject_cast<const QScrollBar*>(up)) {
            return true;
        }
    }
    return false;
}

bool isInteractive(const QWidget& widget) {
    // A table's header belongs to the table, which names and reaches it.
    if (qobject_cast<const QScrollBar*>(&widget) || qobject_cast<const QHeaderView*>(&widget)) return false;
    return qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QLineEdit*>(&widget) ||
           qobject_cast<const QAbstractSpinBox*>(&widget) || qobject_cast<const QComboBox*>(&widget) ||
           qobject_cast<const QAbstractItemView*>(&widget) || qobject_cast<const QAbstractSlider*>(&widget) ||
           qobject_cast<const QTextEdit*>(&widget) || qobject_cast<const QPlainTextEdit*>(&widget);
}

QString describe(const QWidget& widget) {
    QString text = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty()) text += QLatin1Char(' ') + widget.objectName();
    const QString name = spokenName(widget);
    if (!name.isEmpty()) text += QStringLiteral(" \"%1\"").arg(name);
    for (const QWidget* up = widget.parentWidget(); up; up = up->parentWidget()) {
        if (!up->objectName().isEmpty() && !up->objectName().startsWith(QLatin1String("qt_"))) {
            text += QStringLiteral(" in ") + up->objectName();
            break;
        }
    }
    return text;
}

// A shown widget with no widgets of its own that was given a name but no role: Qt gives it the
// client role, a "filler" that screen readers pass over, so its text is never read. A child
// just added to a shown widget is shown a turn of the event loop later: it counts already.
// A container named only by Qt after its group box's title is not a text.
bool isRolelessText(const QWidget& widget) {
    for (const auto* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden() || !child->testAttribute(Qt::WA_WState_ExplicitShowHide)) return false;
    }
    if (widget.accessibleName().trimmed().isEmpty()) return false;
    auto* face = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&widget));
    return face && (face->role() == QAccessible::Client || face->role() == QAccessible::NoRole);
}

bool takesTab(const QWidget& widget) { return (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }

// A checkable button of an exclusive group stands for its group: Qt lets Tab reach only the
// checked one, arrows move inside the group.
const QObject* tabStop(const QWidget& widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget); button && button->isCheckable()) {
        if (button->group() && button->group()->exclusive()) return button->group();
        if (button->autoExclusive()) return button->parentWidget();
    }
    return &widget;
}

// Where the cursor of a control that Tab moves inside is (an item view's cell, a date field's
// section), so a Tab that moves it counts as a move.
QString focusPosition(const QWidget* widget) {
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
        return QStringLiteral("%1,%2").arg(view->currentIndex().row()).arg(view->currentIndex().column());
    }
    if (const auto* date = qobject_cast<const QDateTimeEdit*>(widget)) return QString::number(date->currentSectionIndex());
    return {};
}

}  // namespace

bool doAccessibleAction(QAccessibleInterface& face, const QString& action) {
    auto* actions = face.actionInterface();
    if (!actions || !actions->actionNames().contains(action)) return false;
    actions->doAction(action);
    return true;
}

bool doAccessibleAction(QObject& object, const QString& action) {
    auto* face = QAccessible::queryAccessibleInterface(&object);
    return face && doAccessibleAction(*face, action);
}

QAccessibleInterface* accessibleDescendant(QAccessibleInterface& root, const QString& name) {
    QList<QAccessibleInterface*> waiting{&root};
    for (int visited = 0; !waiting.isEmpty() && visited < 5000; ++visited) {
        auto* face = waiting.takeFirst();
        if (face != &root && face->text(QAccessible::Name) == name) return face;
        for (int index = 0; index < face->childCount(); ++index) {
            if (auto* child = face->child(index)) waiting.append(child);
        }
    }
    return nullptr;
}

QString spokenName(const QWidget& widget) {
    auto* face = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&widget));
    if (!face) return {};
    if (qobject_cast<const QComboBox*>(&widget)) {
        // On Linux Qt gives a combo box its current value as its name: what it is for comes
        // only through its label relation (a label whose buddy it is, or its group's title).
        for (const auto& [target, relation] : face->relations(QAccessible::Label)) {
            const QString text = target ? target->text(QAccessible::Name).trimmed() : QString();
            if (!text.isEmpty()) return text;
        }
        return {};
    }
    return face->text(QAccessible::Name).trimmed();
}

QStringList accessibilityFaults(QWidget& root) {
    QStringList faults;
    QList<QWidget*> controls;
    for (auto* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisible() || insideComposite(*widget, root)) continue;
        if (isInteractive(*widget)) {
            controls.append(widget);
        } else if (isRolelessText(*widget)) {
            faults << describe(*widget) + QStringLiteral(": a text with no role, passed over as a filler");
        }
    }

    std::map<QString, QStringList> byName;
    for (auto* control : controls) {
        const QString name = spokenName(*control);
        if (name.isEmpty()) {
            faults << describe(*control) + QStringLiteral(": no accessible name and no buddy label");
        } else if (qobject_cast<QAbstractButton*>(control)) {
            // An action per row must say which row it acts on.
            byName[name.toCaseFolded()] << describe(*control);
        }
        if (control->isEnabled() && !control->focusProxy() && !takesTab(*control) && tabStop(*control) == control) {
            faults << describe(*control) + QStringLiteral(": takes no keyboard focus");
        }
    }
    for (const auto& [name, holders] : byName) {
        if (holders.size() > 1) {
            faults << QStringLiteral("same name on %1 controls: %2").arg(holders.size()).arg(holders.join(QStringLiteral("; ")));
        }
    }

    // The Tab cycle, from the first stop of the window's focus chain back to it.
    QWidget* first = nullptr;
    for (QWidget* next = root.nextInFocusChain(); next && next != &root; next = next->nextInFocusChain()) {
        if (next->isVisible() && next->isEnabled() && takesTab(*next) && !next->focusProxy()) {
            first = next;
            break;
        }
    }
    QSet<const QObject*> reached;
    QSet<const QWidget*> unnamedStops;
    if (first) {
        first->setFocus(Qt::TabFocusReason);
        QWidget* current = QApplication::focusWidget();
        const QString start = focusPosition(current);
        const int bound = 4000;
        // Tab moving inside one control this often goes round it: a trap.
        const int trapped = 400;
        int inside = 0;
        for (int press = 0; current && press < bound; ++press) {
            reached.insert(tabStop(*current));
            if (!isInteractive(*current) && spokenName(*current).isEmpty() && !unnamedStops.contains(current)) {
                faults << describe(*current) + QStringLiteral(": a Tab stop with no accessible name");
                unnamedStops.insert(current);
            }
            const QString before = focusPosition(current);
            QTest::keyClick(current, Qt::Key_Tab);
            QWidget* next = QApplication::focusWidget();
            if (next == current && focusPosition(next) == before) {
                // The window's only stop is no trap.
                if (std::any_of(controls.begin(), controls.end(), [&](const QWidget* control) {
                        return control != current && control->isEnabled() && takesTab(*control);
                    })) {
                    faults << describe(*current) + QStringLiteral(": keeps Tab for itself");
                }
                break;
            }
            inside = next == current ? inside + 1 : 0;
            if (inside >= trapped) {
                faults << describe(*current) + QStringLiteral(": keeps Tab going round inside it");
                break;
            }
            current = next;
            if (current == first && focusPosition(current) == start) break;
        }
    }
    for (auto* control : controls) {
        if (control->isEnabled() && takesTab(*control) && !control->focusProxy() && !reached.contains(tabStop(*control))) {
            faults << describe(*control) + QStringLiteral(": never reached by Tab");
        }
    }
    return faults;
}

}  // namespace mevo::testing
