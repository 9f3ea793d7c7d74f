#include "ui/common/ComboBoxName.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>

namespace mevo {

namespace {

// The hidden label: a sibling of its combo box wherever a layout moves the combo box, since
// Qt looks for the label among the combo box's siblings.
class ComboBoxNameLabel final : public QLabel {
public:
    ComboBoxNameLabel(QComboBox& combo, const QString& name) : QLabel(name, combo.parentWidget()), combo_(combo) {
        setObjectName("comboBoxName");
        setTextFormat(Qt::PlainText);
        setBuddy(&combo);
        hide();
        combo.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &combo_ && event->type() == QEvent::ParentChange && combo_.parentWidget() != parentWidget()) {
            setParent(combo_.parentWidget());
            hide();
        }
        return QLabel::eventFilter(watched, event);
    }

private:
    QComboBox& combo_;
};

}  // namespace

void nameComboBox(QComboBox& combo, const QString& name) {
    combo.setAccessibleName(name);
    if (auto* parent = combo.parentWidget()) {
        for (auto* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (label->buddy() != &combo) continue;
            if (label->objectName() == QLatin1String("comboBoxName")) label->setText(name);
            return;
        }
    }
    // Owned by the combo box's parent (or by nobody until it has one): goes with it.
    auto* label = new ComboBoxNameLabel(combo, name);
    if (!label->parentWidget()) label->setParent(&combo);
}

}  // namespace mevo
