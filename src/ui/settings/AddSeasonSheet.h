#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

#include "services/credentials/CredentialSchedule.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

namespace mevo {

// The abbreviated month name of the user's locale; a month below 1 reads as January, one
// above 12 as December.
QString shortMonthName(int month);

// The window-modal sheet that assigns a credential set to a window of the year. It checks
// nothing beyond a chosen set: a 31 February or an end before the start is kept as chosen.
class AddSeasonSheet : public QDialog {
    Q_OBJECT

public:
    using OnAdd = std::function<void(CredentialSchedule)>;

    // `currentYear` is the year the year stepper starts on.
    AddSeasonSheet(const QStringList& setNames, int currentYear, OnAdd onAdd, QWidget* parent = nullptr);

    // The schedule the fields describe, with a fresh id.
    CredentialSchedule schedule() const;
    void accept() override;

protected:
    bool event(QEvent* event) override;

private:
    QComboBox* dayPicker(const char* name, const QString& label, int day);
    QComboBox* monthPicker(const char* name, const QString& label, int month);
    void refresh();

    OnAdd onAdd_;
    QComboBox* set_ = nullptr;
    QComboBox* startMonth_ = nullptr;
    QComboBox* startDay_ = nullptr;
    QComboBox* endMonth_ = nullptr;
    QComboBox* endDay_ = nullptr;
    QSpinBox* priority_ = nullptr;
    QCheckBox* recurring_ = nullptr;
    QSpinBox* year_ = nullptr;
    QPushButton* add_ = nullptr;
};

}  // namespace mevo
