/*
 * Collects a credential set, a start and end day, a priority and an optional year, and hands them
 * to the caller as one schedule. The widgets are the only state: refresh() derives from them
 * whether Add is enabled and whether the year shows, and schedule() reads them when asked.
 * accept() ties the two together, passing the schedule to the callback before the dialog closes.
 */
#include "ui/settings/AddSeasonSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/common/AccessibleTextRole.h"
#include "ui/common/ComboBoxName.h"
#include "ui/common/DialogKeys.h"
#include "ui/common/PaneWidgets.h"

namespace mevo {

// QLocale gives an empty string for a month outside 1 to 12, which the clamp prevents.
QString shortMonthName(int month) { return QLocale().monthName(std::clamp(month, 1, 12), QLocale::ShortFormat); }

AddSeasonSheet::AddSeasonSheet(const QStringList& setNames, int currentYear, OnAdd onAdd, QWidget* parent)
    : QDialog(parent), onAdd_(std::move(onAdd)) {
    setObjectName("AddSeasonSheet");
    setWindowTitle(tr("Add Season"));
    setWindowModality(Qt::WindowModal);

    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(tr("Add Season"), this);
    title->setFont(scaledFont(title->font(), 1.1, QFont::Bold));
    markAsHeading(*title);
    column->addWidget(title);

    auto* form = new QFormLayout;
    set_ = new QComboBox(this);
    set_->setObjectName("seasonSetPicker");
    // The placeholder carries empty data, which refresh() takes as "no set chosen".
    set_->addItem(tr("Select..."), QString());
    for (const auto& name : setNames) textTaggedWithItself(set_, name);
    // Index 0 is the placeholder, so index 1 is the first real name; with no names the placeholder
    // stays and Add is disabled.
    if (!setNames.isEmpty()) set_->setCurrentIndex(1);
    form->addRow(tr("Credential Set:"), set_);

    const auto dateRow = [&](QComboBox* month, QComboBox* day) {
        auto* row = new QHBoxLayout;
        row->addWidget(month);
        row->addWidget(day);
        row->addStretch();
        return row;
    };
    startMonth_ = monthPicker("startMonthPicker", tr("Start month"), 1);
    startDay_ = dayPicker("startDayPicker", tr("Start day"), 1);
    endMonth_ = monthPicker("endMonthPicker", tr("End month"), 12);
    endDay_ = dayPicker("endDayPicker", tr("End day"), 31);
    form->addRow(tr("Start:"), dateRow(startMonth_, startDay_));
    form->addRow(tr("End:"), dateRow(endMonth_, endDay_));

    priority_ = new QSpinBox(this);
    priority_->setObjectName("priorityStepper");
    priority_->setRange(1, 10);
    priority_->setValue(1);
    priority_->setPrefix(tr("Priority: "));
    form->addRow(priority_);

    recurring_ = new QCheckBox(tr("Recurring yearly"), this);
    recurring_->setObjectName("recurringSwitch");
    recurring_->setChecked(true);
    form->addRow(recurring_);

    year_ = new QSpinBox(this);
    year_->setObjectName("yearStepper");
    // The range comes before the value: a new spin box stops at 99, so 2030 set first would be cut
    // to 99 and then raised to 2020. A `currentYear` outside the range starts at the nearer end.
    year_->setRange(2020, 2099);
    // Some locales would otherwise show 2030 as 2,030.
    year_->setGroupSeparatorShown(false);
    year_->setValue(currentYear);
    year_->setPrefix(tr("Year: "));
    form->addRow(year_);
    column->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("cancelButton");
    // Push buttons in a dialog are auto-default, so a focused Cancel would take Return away from
    // Add.
    cancel->setAutoDefault(false);
    add_ = new QPushButton(tr("Add"), this);
    add_->setObjectName("addButton");
    add_->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(add_);
    column->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(add_, &QPushButton::clicked, this, &QDialog::accept);
    connect(set_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(recurring_, &QCheckBox::toggled, this, [this] { refresh(); });
    // The selection and the check mark were set before the connections existed, so the first state
    // of Add and the year has to be worked out here.
    refresh();
}

QComboBox* AddSeasonSheet::monthPicker(const char* name, const QString& label, int month) {
    auto* picker = new QComboBox(this);
    picker->setObjectName(name);
    nameComboBox(*picker, label);
    for (int m = 1; m <= 12; ++m) picker->addItem(shortMonthName(m), m);
    // Items start at index 0 while months start at 1: December, 12, is index 11. schedule() reads
    // the item's data and so needs no such shift.
    picker->setCurrentIndex(month - 1);
    return picker;
}

QComboBox* AddSeasonSheet::dayPicker(const char* name, const QString& label, int day) {
    auto* picker = new QComboBox(this);
    picker->setObjectName(name);
    nameComboBox(*picker, label);
    // The list has 31 days whatever month is chosen, because the two pickers don't know of each
    // other.
    for (int d = 1; d <= 31; ++d) picker->addItem(QString::number(d), d);
    picker->setCurrentIndex(day - 1);
    return picker;
}

// Runs on each change of the set or the recurring switch. Hiding the year keeps its value, so
// switching recurring on and off again brings back the year picked before.
void AddSeasonSheet::refresh() {
    add_->setEnabled(!set_->currentData().toString().isEmpty());
    year_->setVisible(!recurring_->isChecked());
}

CredentialSchedule AddSeasonSheet::schedule() const {
    const bool recurring = recurring_->isChecked();
    return CredentialSchedule::create(set_->currentData().toString().toStdString(), startMonth_->currentData().toInt(),
                                      startDay_->currentData().toInt(), endMonth_->currentData().toInt(),
                                      endDay_->currentData().toInt(), priority_->value(), recurring,
                                      recurring ? std::nullopt : std::optional<int>(year_->value()));
}

void AddSeasonSheet::accept() {
    // Return reaches here through the default button, which a missing set disables.
    if (!add_->isEnabled()) return;
    // The fields are read while the sheet is still open, and an empty callback is allowed: the
    // sheet then just closes.
    if (onAdd_) onAdd_(schedule());
    QDialog::accept();
}

// Key claiming gets the event first; what it doesn't take goes on to QDialog.
bool AddSeasonSheet::event(QEvent* event) { return claimDefaultKeys(event) || QDialog::event(event); }

}  // namespace mevo
