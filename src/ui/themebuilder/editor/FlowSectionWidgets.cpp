/*
 * Small factory functions for the flow parts of the editor: labelled rows, captions, check boxes
 * and cards. Each creates its widgets under the parent it is given and leaves the signals for the
 * caller to connect. Placing the result in a layout is also left to the caller, except for card,
 * which adds its box to the given column itself.
 */
#include "ui/themebuilder/editor/FlowSectionWidgets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/common/PackagePickers.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/editor/GroupBox.h"
#include "ui/themebuilder/editor/PackageSectionWidgets.h"

namespace mevo {

SegmentedPickerRow segmentedPickerRow(const QString& label, const std::vector<themebuilder::ScopeOption>& options,
                                      QWidget* parent) {
    auto* picker = new SegmentedPicker(options, parent);
    picker->setMaximumWidth(320);
    // The caller lays out the row but needs the picker to set its value and hear about choices, so
    // both are returned.
    return {package_section::labelledRow(label, picker, parent, false), picker};
}

QToolButton* styleThisScreenLabel(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName("styleThisScreen");
    const auto look = labelWithSystemImage("Style this screen", "paintbrush");
    button->setText(look.text);
    button->setIcon(look.icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

namespace flow_section {

QLabel* groupCaption(const QString& text, QWidget* parent) {
    auto* caption = package_section::helpLine(text.toUpper(), parent);
    caption->setObjectName("groupCaption");
    // Keeps the caption on one line, however narrow the column gets.
    caption->setWordWrap(false);
    caption->setContentsMargins(4, 0, 0, 0);
    return caption;
}

// The indent is the holder's left margin, so content itself stays unchanged. With fill on, content
// has stretch 1 and takes the remaining width; with it off, the trailing stretch takes the spare
// width instead.
QWidget* inset(QWidget* content, QWidget* parent, int by, bool fill) {
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(by, 0, 0, 0);
    content->setParent(holder);
    layout->addWidget(content, fill ? 1 : 0);
    if (!fill) layout->addStretch(1);
    return holder;
}

QCheckBox* toggle(const QString& title, const QString& help, QWidget* parent) {
    auto* box = new QCheckBox(title, parent);
    if (!help.isEmpty()) box->setToolTip(help);
    return box;
}

GroupBox* card(const QString& title, QVBoxLayout* column, QWidget* parent) {
    auto* box = new GroupBox(title, parent);
    column->addWidget(box);
    return box;
}

QWidget* labelledField(const QString& label, QWidget* field, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new QLabel(label, row));
    field->setParent(row);
    field->setFixedWidth(80);
    // The label is a separate widget and no buddy is set, so the field carries the name itself for
    // screen readers.
    field->setAccessibleName(label);
    layout->addWidget(field);
    layout->addStretch(1);
    return row;
}

}  // namespace flow_section

}  // namespace mevo
