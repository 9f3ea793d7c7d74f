/*
 * Edits the date ranges of the selected theme as a list of rows above a row that adds a new one.
 * The list is thrown away and built again from the model whenever its entries or selection change,
 * or when edit mode starts or ends, so values being edited live in the editor's own fields and not
 * in the row's widgets. Buttons call the model, and the rows follow from its signals. The pickers
 * deal only in days, while the fields behind them keep the full date and time.
 */
#include "ui/themebuilder/ThemeScheduleEditor.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/common/SymbolIcons.h"
#include "ui/common/ThenWhileAlive.h"
#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"

namespace mevo {
namespace {

// Seven days of 24 hours: 7 * 24 * 3600 = 604800.
constexpr qint64 kWeekSeconds = 604800;

// The count from the clock's epoch is read as Unix milliseconds, and Qt gives the result in local
// time. The cast cuts off anything finer than a millisecond, so a trip through here and back by
// instant() is exact only to the millisecond.
QDateTime localTime(Clock::TimePoint instant) {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(millis);
}

// Takes the absolute time, whatever zone the QDateTime is expressed in, so a local value from
// onDay() needs no conversion first.
Clock::TimePoint instant(const QDateTime& time) {
    return Clock::TimePoint(std::chrono::milliseconds(time.toMSecsSinceEpoch()));
}

// The picked day at the time of day the instant had.
QDateTime onDay(const QDateTime& time, QDate day) { return QDateTime(day, time.toLocalTime().time()); }

// Scales whatever size the label starts with: 12 pt becomes 10.2 pt.
QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    setTone(*label, TextTone::secondary);
    return label;
}

// A control under its caption.
QWidget* captioned(const QString& text, QWidget* control, QWidget* parent) {
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(caption(text, column));
    // The control arrives without a parent; from here the column owns it and deletes it.
    control->setParent(column);
    layout->addWidget(control);
    return column;
}

QDateEdit* datePicker(const char* objectName, const QString& accessibleName, const QDateTime& value) {
    // The date is set in the constructor, before a caller can connect to dateChanged, so filling
    // the picker reports no change. It has no parent until captioned() gives it one.
    auto* picker = new QDateEdit(value.date());
    picker->setObjectName(objectName);
    picker->setCalendarPopup(true);
    picker->setAccessibleName(accessibleName);
    return picker;
}

// The pickers of a range on one line, and the yearly box with the row's buttons on the next:
// one line of all of them would not fit the narrowest detail column.
QVBoxLayout* rangeControls(QWidget* parent, QDateEdit* start, QDateEdit* end, QCheckBox* yearly,
                           std::initializer_list<QWidget*> buttons) {
    // Returned without a parent: the caller must add it to a layout or set it on a widget.
    auto* lines = new QVBoxLayout();
    lines->setSpacing(8);
    auto* dates = new QHBoxLayout();
    dates->setSpacing(12);
    dates->addWidget(captioned(QObject::tr("Start"), start, parent));
    dates->addWidget(captioned(QObject::tr("End"), end, parent));
    dates->addStretch(1);
    lines->addLayout(dates);
    auto* options = new QHBoxLayout();
    options->setSpacing(6);
    yearly->setParent(parent);
    options->addWidget(yearly);
    options->addStretch(1);
    for (QWidget* button : buttons) {
        button->setParent(parent);
        options->addWidget(button);
    }
    lines->addLayout(options);
    return lines;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QToolButton* iconButton(const char* objectName, const QIcon& icon, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setToolTip(tip);
    // The button shows no text, so the tip doubles as the name assistive technology reads.
    button->setAccessibleName(tip);
    return button;
}

// The inline edit row's panel: the accent colour at 6 % behind rounded corners.
class EditPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Read from the palette at each paint, so a changed accent colour shows with the next one.
        QColor accent = palette().color(QPalette::Highlight);
        accent.setAlphaF(0.06);
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

}  // namespace

ThemeScheduleEditor::ThemeScheduleEditor(ThemeBuilderViewModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName("ThemeScheduleEditor");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Kept as a member because rebuildRows() empties and refills this part alone, leaving the add
    // row below as it is.
    rows_ = new QVBoxLayout();
    rows_->setSpacing(2);
    column->addLayout(rows_);
    column->addSpacing(4);
    column->addWidget(divider(this));

    auto* heading = new QLabel(tr("Add a schedule entry"), this);
    QFont headingFont = heading->font();
    headingFont.setWeight(QFont::Medium);
    heading->setFont(headingFont);
    column->addWidget(heading);

    // The pickers take their days from these fields, so the fields are set first.
    newStart_ = QDateTime::currentDateTime();
    newEnd_ = newStart_.addSecs(kWeekSeconds);
    newStartPicker_ = datePicker("newStartPicker", tr("Start"), newStart_);
    newEndPicker_ = datePicker("newEndPicker", tr("End"), newEnd_);
    newRecurringBox_ = new QCheckBox(tr("Repeat every year"));
    newRecurringBox_->setObjectName("newRecurringBox");
    newRecurringBox_->setChecked(true);
    addButton_ = new QPushButton(tr("Add"));
    addButton_->setObjectName("addScheduleButton");
    column->addLayout(rangeControls(this, newStartPicker_, newEndPicker_, newRecurringBox_, {addButton_}));

    connect(newStartPicker_, &QDateEdit::dateChanged, this, [this](QDate day) {
        // Only the day is replaced: a start of Mar 1, 14:30 with Mar 5 picked becomes Mar 5,
        // 14:30.
        newStart_ = onDay(newStart_, day);
        updateAddEnabled();
    });
    connect(newEndPicker_, &QDateEdit::dateChanged, this, [this](QDate day) {
        newEnd_ = onDay(newEnd_, day);
        updateAddEnabled();
    });
    connect(addButton_, &QPushButton::clicked, this, [this] {
        // The callback may come when the editor has already been destroyed; the guard is null by
        // then.
        QPointer<ThemeScheduleEditor> self(this);
        // The row resets once the add has been tried, whether it was stored or not.
        thenWhileAlive(model_.addScheduleEntry(instant(newStart_), instant(newEnd_), newRecurringBox_->isChecked()), this,
                       [self] {
                           if (self) self->resetAddRow();
                       });
    });
    connect(&model_, &ThemeBuilderViewModel::scheduleEntriesChanged, this, &ThemeScheduleEditor::rebuildRows);
    connect(&model_, &ThemeBuilderViewModel::selectedNameChanged, this, &ThemeScheduleEditor::selectionChanged);
    rebuildRows();
    updateAddEnabled();
    // A theme may already be selected when the editor is built. Running the handler by hand loads
    // its schedule without waiting for a signal.
    selectionChanged();
}

QString ThemeScheduleEditor::rangeText(const ThemeScheduleEntry& entry) {
    // The pattern fixes the order of month, day and year; the locale supplies the month's short
    // name.
    const QString pattern = entry.recurringYearly ? "MMM d" : "MMM d, yyyy";
    const QLocale locale;
    return locale.toString(localTime(entry.startDate), pattern) + QString::fromUtf8("  \u2192  ") +
           locale.toString(localTime(entry.endDate), pattern);
}

void ThemeScheduleEditor::selectionChanged() {
    // A reload of another theme's ranges: edit mode ends, whatever it held.
    editingId_.reset();
    // Draws at once what the model holds now; entries that change through the load below are drawn
    // by way of scheduleEntriesChanged.
    rebuildRows();
    updateAddEnabled();
    model_.loadSchedule();
}

void ThemeScheduleEditor::resetAddRow() {
    newStart_ = QDateTime::currentDateTime();
    newEnd_ = newStart_.addSecs(kWeekSeconds);
    // The fields already hold the new times, so a dateChanged handler set off here puts the same
    // day on the same time and arrives at the same value.
    newStartPicker_->setDate(newStart_.date());
    newEndPicker_->setDate(newEnd_.date());
    newRecurringBox_->setChecked(true);
    updateAddEnabled();
}

// A range may end at the very instant it starts but not before it, and a theme must be selected to
// receive it. A start moved to Mar 10 while the end stays on Mar 8 disables the button until the
// range is in order again.
void ThemeScheduleEditor::updateAddEnabled() {
    addButton_->setEnabled(model_.selectedName().has_value() && newEnd_ >= newStart_);
}

// Copies the entry into the edit fields before rebuilding, since editRow() fills its controls from
// them. Starting on a second entry overwrites the first one's values and moves the id, so the
// first row goes back to plain. `entry` belongs to the clicked button's connection and stays valid
// through the rebuild because old rows are deleted later.
void ThemeScheduleEditor::startEditing(const ThemeScheduleEntry& entry) {
    editStart_ = localTime(entry.startDate);
    editEnd_ = localTime(entry.endDate);
    editRecurring_ = entry.recurringYearly;
    editingId_ = entry.id;
    rebuildRows();
}

void ThemeScheduleEditor::stopEditing() {
    // The edit fields keep their old values; startEditing() overwrites them before they are shown
    // again.
    editingId_.reset();
    rebuildRows();
}

// Replaces the row in edit mode too; its unsaved values survive because editRow() reads them back
// from the fields. If the entry being edited is no longer in the model, no edit row appears.
void ThemeScheduleEditor::rebuildRows() {
    // Later, not now: the button that asked may be one of these rows.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        // The spacers around dividers have no widget; for them only the layout item goes.
        if (QWidget* widget = item->widget()) {
            // Deletion waits for the event loop, so the old row is hidden now to keep it from
            // showing beside its replacement.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands over ownership of the item, and deleting the item leaves its widget
        // alone.
        delete item;
    }
    const auto& entries = model_.scheduleEntries();
    if (entries.empty()) {
        auto* empty = caption(tr("No scheduled date ranges. Add one below to auto-activate this theme on a recurring "
                                 "or one-off basis."),
                              this);
        empty->setObjectName("scheduleEmptyText");
        empty->setWordWrap(true);
        rows_->addWidget(empty);
        return;
    }
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const auto& entry = entries[index];
        // Outside edit mode editingId_ is empty and equals no id, so plain rows are built
        // throughout.
        rows_->addWidget(entry.id == editingId_ ? editRow(entry) : entryRow(entry));
        // Dividers go between rows and not after the last one: three entries get two.
        if (index + 1 < entries.size()) {
            rows_->addSpacing(2);
            rows_->addWidget(divider(this));
            rows_->addSpacing(2);
        }
    }
}

QWidget* ThemeScheduleEditor::entryRow(const ThemeScheduleEntry& entry) {
    auto* row = new QWidget(this);
    row->setObjectName("scheduleRow");
    row->setProperty("entryId", QString::fromStdString(entry.id));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* range = new QLabel(rangeText(entry), row);
    range->setObjectName("scheduleRange");
    texts->addWidget(range);
    auto* recurrence = new QHBoxLayout();
    recurrence->setSpacing(4);
    auto* icon = new QLabel(row);
    auto* label = caption(entry.recurringYearly ? tr("Every year") : tr("One-time"), row);
    label->setObjectName("scheduleRecurrence");
    QFont small = label->font();
    // This comes on top of caption()'s own factor: 12 pt * 0.85 * 0.9 = 9.18 pt.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    label->setFont(small);
    // Measured after both reductions, so the symbol is as tall as the line of text beside it.
    const int side = QFontMetrics(small).height();
    if (entry.recurringYearly) {
        icon->setPixmap(tintedSymbol("arrow.clockwise", toneColor(TextTone::blue, palette()), side));
        setTone(*label, TextTone::blue);
    } else {
        icon->setPixmap(tintedSymbol("calendar", toneColor(TextTone::secondary, palette()), side));
    }
    recurrence->addWidget(icon);
    recurrence->addWidget(label);
    recurrence->addStretch(1);
    texts->addLayout(recurrence);
    layout->addLayout(texts);
    layout->addStretch(1);

    auto* edit = iconButton("editScheduleButton", symbolIcon("pencil"), tr("Edit this schedule entry"), row);
    // The entry is captured by value, because the model's list may change while this row is up.
    connect(edit, &QToolButton::clicked, this, [this, entry] { startEditing(entry); });
    layout->addWidget(edit);
    auto* remove = iconButton("removeScheduleButton",
                              tintedSymbolIcon("trash", toneColor(TextTone::red, palette()), 32),
                              tr("Remove this schedule entry"), row);
    // No row is taken away here; the list is redrawn when the model reports changed entries.
    connect(remove, &QToolButton::clicked, this, [this, id = entry.id] { model_.removeScheduleEntry(id); });
    layout->addWidget(remove);
    return row;
}

QWidget* ThemeScheduleEditor::editRow(const ThemeScheduleEntry& entry) {
    auto* row = new EditPanel(this);
    row->setObjectName("scheduleEditRow");
    row->setProperty("entryId", QString::fromStdString(entry.id));
    auto* start = datePicker("editStartPicker", tr("Start"), editStart_);
    auto* end = datePicker("editEndPicker", tr("End"), editEnd_);
    auto* recurring = new QCheckBox(tr("Repeat every year"));
    recurring->setObjectName("editRecurringBox");
    recurring->setChecked(editRecurring_);
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName("cancelEditButton");
    auto* save = new QPushButton(tr("Save"));
    save->setObjectName("saveEditButton");
    save->setDefault(true);
    QVBoxLayout* controls = rangeControls(row, start, end, recurring, {cancel, save});
    controls->setContentsMargins(8, 8, 8, 8);
    row->setLayout(controls);

    // The add row's rule for the order of dates, applied to this row's own button. The handlers
    // below hold copies of this lambda, so it may go out of scope when the method returns.
    const auto refreshSave = [this, save] { save->setEnabled(editEnd_ >= editStart_); };
    refreshSave();
    connect(start, &QDateEdit::dateChanged, this, [this, refreshSave](QDate day) {
        editStart_ = onDay(editStart_, day);
        refreshSave();
    });
    connect(end, &QDateEdit::dateChanged, this, [this, refreshSave](QDate day) {
        editEnd_ = onDay(editEnd_, day);
        refreshSave();
    });
    connect(recurring, &QCheckBox::toggled, this, [this](bool on) { editRecurring_ = on; });
    connect(cancel, &QPushButton::clicked, this, &ThemeScheduleEditor::stopEditing);
    connect(save, &QPushButton::clicked, this, [this, entry] {
        // Starting from the original entry keeps its id and whatever else this row does not edit.
        ThemeScheduleEntry changed = entry;
        changed.startDate = instant(editStart_);
        changed.endDate = instant(editEnd_);
        changed.recurringYearly = editRecurring_;
        QPointer<ThemeScheduleEditor> self(this);
        // Edit mode ends once the update has been tried, stored or not.
        thenWhileAlive(model_.updateScheduleEntry(changed), this, [self] {
            if (self) self->stopEditing();
        });
    });
    return row;
}

}  // namespace mevo
