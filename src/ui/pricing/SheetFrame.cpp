/*
 * Lays out the common frame of the pricing sheets: a heading, titled form groups and a closing row
 * with Cancel and an accept button. begin must come first because it installs the layout that
 * formSection and buttonRow append to, and buttonRow belongs last since each call adds at the
 * bottom. The pieces are only built here; the sheet connects the buttons and enables the accept
 * button itself.
 */
#include "ui/pricing/SheetFrame.h"

#include <QDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/AccessibleTextRole.h"
#include "ui/common/ToneColors.h"

namespace mevo::sheet_frame {

// The returned layout is owned by the sheet, which must not have one yet. titleLabel may be null;
// a sheet whose title changes while open passes a pointer so that it can update the label later.
QBoxLayout* begin(QDialog& sheet, const char* objectName, const QString& title, QLabel** titleLabel) {
    sheet.setObjectName(objectName);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&sheet);
    auto* label = new QLabel(title, &sheet);
    label->setObjectName("sheetTitle");
    markAsHeading(*label);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    // Enlarges relative to the inherited font: 10 points become 12.5.
    font.setPointSizeF(font.pointSizeF() * 1.25);
    font.setBold(true);
    label->setFont(font);
    layout->addWidget(label);
    if (titleLabel) *titleLabel = label;
    return layout;
}

QFormLayout* formSection(QBoxLayout& layout, const QString& title, const char* objectName) {
    // The group takes its parent from the layout, so the layout must already be installed on a
    // widget, as the one from begin is.
    auto* group = new QGroupBox(title, layout.parentWidget());
    group->setObjectName(objectName);
    auto* form = new QFormLayout(group);
    // The default policy depends on the platform style, and some styles keep fields at their size
    // hint; this makes them widen with the sheet everywhere.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout.addWidget(group);
    return form;
}

QLineEdit* textField(const QString& placeholder, const QString& accessibleName, const char* objectName, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    // The placeholder disappears once text is entered, so the name for screen readers is set
    // separately.
    field->setAccessibleName(accessibleName);
    return field;
}

// Moves the field into a new row widget beside its unit. The caller must place the returned row,
// not the field, in its form; unit may be null when the sign never changes.
QWidget* withUnit(QLineEdit* field, const QString& unitText, QLabel** unit) {
    auto* row = new QWidget(field->parentWidget());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    field->setParent(row);
    layout->addWidget(field, 1);
    auto* sign = new QLabel(unitText, row);
    sign->setObjectName("unitSign");
    setTone(*sign, TextTone::secondary);
    layout->addWidget(sign);
    if (unit) *unit = sign;
    return row;
}

// Both buttons return without connections. The accept button is returned, while Cancel is
// available through the optional pointer or by its object name.
QPushButton* buttonRow(QDialog& sheet, QBoxLayout& layout, const QString& acceptTitle, QPushButton** cancel) {
    auto* divider = new QFrame(&sheet);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout.addWidget(divider);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    auto* cancelButton = new QPushButton(QObject::tr("Cancel"), &sheet);
    cancelButton->setObjectName("cancelButton");
    cancelButton->setAutoDefault(false);
    auto* accept = new QPushButton(acceptTitle, &sheet);
    accept->setObjectName("acceptButton");
    // As the default button it is pressed by Return. It starts disabled, so Return saves nothing
    // until the sheet has checked its input and enabled it.
    accept->setDefault(true);
    accept->setEnabled(false);
    row->addWidget(cancelButton);
    row->addWidget(accept);
    layout.addLayout(row);
    if (cancel) *cancel = cancelButton;
    return accept;
}

}  // namespace mevo::sheet_frame
