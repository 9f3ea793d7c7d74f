#pragma once

#include <QDialog>
#include <functional>

#include "models/DiscountConfig.h"
#include "models/PricingInput.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mevo {

// Creates one discount. A percentage or promo code is typed in percent and stored as a
// fraction, a fixed amount in dollars; switching the kind changes only the value row's label
// and sign and whether the promo code shows, never a typed text. It never closes itself.
class AddDiscountSheet : public QDialog {
    Q_OBJECT

public:
    using OnSave = std::function<void(const Discount&)>;
    using OnCancel = std::function<void()>;

    AddDiscountSheet(OnSave onSave, OnCancel onCancel, QWidget* parent = nullptr);

    // Add's action (Return too): does nothing while the texts do not make a discount.
    void add();
    void reject() override;

private:
    pricing::DiscountSheetTexts texts() const;
    DiscountType type() const;
    void kindChanged();
    void refreshAdd();

    OnSave onSave_;
    OnCancel onCancel_;
    QLineEdit* name_ = nullptr;
    QComboBox* type_ = nullptr;
    QLabel* valueLabel_ = nullptr;
    QLabel* valueUnit_ = nullptr;
    QLineEdit* valueText_ = nullptr;
    QGroupBox* promoSection_ = nullptr;
    QLineEdit* promoCode_ = nullptr;
    QLineEdit* pluCodesText_ = nullptr;
    QLineEdit* minPurchText_ = nullptr;
    QPushButton* add_ = nullptr;
};

}  // namespace mevo
