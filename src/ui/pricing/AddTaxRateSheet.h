#pragma once

#include <QDialog>
#include <functional>

#include "models/TaxConfig.h"

class QLineEdit;
class QPushButton;

namespace mevo {

// Creates one tax rate: a name and a rate typed in percent (C locale, 8.25 is stored as
// 0.0825). It never closes itself: the pane closes it in both callbacks. Escape is Cancel.
class AddTaxRateSheet : public QDialog {
    Q_OBJECT

public:
    using OnSave = std::function<void(const TaxRate&)>;
    using OnCancel = std::function<void()>;

    AddTaxRateSheet(OnSave onSave, OnCancel onCancel, QWidget* parent = nullptr);

    // Add's action (Return too): checks the texts again and does nothing while they do not
    // make a rate.
    void add();
    void reject() override;

private:
    void refreshAdd();

    OnSave onSave_;
    OnCancel onCancel_;
    QLineEdit* name_ = nullptr;
    QLineEdit* rateText_ = nullptr;
    QPushButton* add_ = nullptr;
};

}  // namespace mevo
