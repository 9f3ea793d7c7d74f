#pragma once

#include <QDialog>
#include <functional>

#include "models/BundleConfig.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mevo {

// Edits a copy of one volume discount; Save hands the copy to `onSave` and closes, Cancel
// (or Escape) closes and drops it. Tiers are listed by minimum quantity but stored in the
// order they were added.
class EditVolumeSheet : public QDialog {
    Q_OBJECT

public:
    using OnSave = std::function<void(const VolumeDiscount&)>;

    EditVolumeSheet(VolumeDiscount volume, OnSave onSave, QWidget* parent = nullptr);

    const VolumeDiscount& volume() const { return volume_; }
    // Save's action (Return too): nothing while the name is empty.
    void save();
    // Add Tier's action: nothing while the quantity is no whole number or the percentage
    // does not read.
    void addTier();

private:
    void showTiers();
    void refresh();

    VolumeDiscount volume_;
    OnSave onSave_;
    QLabel* title_ = nullptr;
    QBoxLayout* tiersSection_ = nullptr;
    QWidget* tierRows_ = nullptr;
    QLabel* noTiers_ = nullptr;
    QLineEdit* newTierQty_ = nullptr;
    QLineEdit* newTierPercent_ = nullptr;
    QPushButton* addTier_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace mevo
