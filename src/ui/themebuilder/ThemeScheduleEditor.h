#pragma once

#include <QDateTime>
#include <QWidget>
#include <optional>
#include <string>

#include "models/ThemeIndex.h"

class QCheckBox;
class QDateEdit;
class QPushButton;
class QVBoxLayout;

namespace mevo {

class ThemeBuilderViewModel;

// The date ranges in which the selected theme switches on by itself: one row per entry, at
// most one of them in edit mode, and a row that adds a range. Every change goes through the
// model; its failures land in the model's errorMessage.
class ThemeScheduleEditor : public QWidget {
    Q_OBJECT

public:
    explicit ThemeScheduleEditor(ThemeBuilderViewModel& model, QWidget* parent = nullptr);

    // "Dec 1  →  Jan 31" for a yearly entry, with the years otherwise; in the user's locale
    // and local time.
    static QString rangeText(const ThemeScheduleEntry& entry);

private:
    // What the add row proposes: now to a week from now, every year.
    void resetAddRow();
    void rebuildRows();
    QWidget* entryRow(const ThemeScheduleEntry& entry);
    QWidget* editRow(const ThemeScheduleEntry& entry);
    void startEditing(const ThemeScheduleEntry& entry);
    void stopEditing();
    void updateAddEnabled();
    void selectionChanged();

    ThemeBuilderViewModel& model_;
    QVBoxLayout* rows_ = nullptr;
    QDateEdit* newStartPicker_ = nullptr;
    QDateEdit* newEndPicker_ = nullptr;
    QCheckBox* newRecurringBox_ = nullptr;
    QPushButton* addButton_ = nullptr;

    QDateTime newStart_;
    QDateTime newEnd_;
    std::optional<std::string> editingId_;
    QDateTime editStart_;
    QDateTime editEnd_;
    bool editRecurring_ = true;
};

}  // namespace mevo
