/*
 * Offers a printer choice that survives reloading the list. The chosen name lives in value_, apart
 * from the combo box, and select() brings the box in line after either the value or the list
 * changes, so setValue and setPrinters may come in any order.
 */
#include "ui/settings/PrinterPicker.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "ui/common/PaneWidgets.h"
#include "ui/common/ToneLine.h"

namespace mevo {

PrinterPicker::PrinterPicker(const char* name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    combo_ = new QComboBox(this);
    combo_->setObjectName("printerCombo");
    form->addRow(tr("Printer:"), combo_);
    auto* row = new QHBoxLayout;
    refresh_ = new QPushButton(tr("Refresh Printer List"), this);
    refresh_->setObjectName("refreshPrintersButton");
    refresh_->setAutoDefault(false);
    QFont small = refresh_->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    refresh_->setFont(small);
    row->addWidget(refresh_);
    busy_ = new QProgressBar(this);
    busy_->setObjectName("printersLoading");
    // An empty range turns the bar into a busy indicator without a percentage.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedSize(32, 8);
    busy_->hide();
    row->addWidget(busy_);
    row->addStretch(1);
    form->addRow(row);
    unavailable_ = toneCaption("printersUnavailable", tr("Printer list unavailable \u2014 see the log."),
                               TextTone::secondary, this);
    unavailable_->hide();
    form->addRow(unavailable_);
    setPrinters(std::vector<std::string>{});

    connect(refresh_, &QPushButton::clicked, this, &PrinterPicker::refreshClicked);
    // activated reports only a user's pick. Index changes caused by clearing and refilling the
    // list therefore do not overwrite value_.
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        value_ = combo_->itemData(index).toString().toStdString();
    });
}

void PrinterPicker::setValue(const std::string& printer) {
    value_ = printer;
    select();
}

// nullopt means the list could not be had and shows the note; an empty vector is a valid list
// without printers and hides it. The default entry is present in both cases.
void PrinterPicker::setPrinters(const std::optional<std::vector<std::string>>& printers) {
    combo_->clear();
    combo_->addItem(tr("System Default"), QString());
    // Printer names are the print system's: shown as they are.
    for (const auto& printer : printers.value_or(std::vector<std::string>{})) {
        textTaggedWithItself(combo_, QString::fromStdString(printer));
    }
    unavailable_->setVisible(!printers);
    select();
}

void PrinterPicker::setLoading(bool loading) {
    refresh_->setEnabled(!loading);
    busy_->setVisible(loading);
}

// A name missing from the list gives index -1 and a box with no selection, while value_ keeps the
// name for a later list that has it.
void PrinterPicker::select() { combo_->setCurrentIndex(combo_->findData(QString::fromStdString(value_))); }

}  // namespace mevo
