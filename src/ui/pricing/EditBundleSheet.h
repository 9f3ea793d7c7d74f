#pragma once

#include <QDialog>
#include <functional>

#include "models/BundleConfig.h"

class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace mevo {

// Edits a copy of one bundle; Save hands the copy to `onSave` and closes, Cancel (or
// Escape) closes and drops it. The price follows every change of its text that reads as a
// number; one that does not leaves the last price.
class EditBundleSheet : public QDialog {
    Q_OBJECT

public:
    using OnSave = std::function<void(const ProductBundle&)>;

    EditBundleSheet(ProductBundle bundle, OnSave onSave, QWidget* parent = nullptr);

    const ProductBundle& bundle() const { return bundle_; }
    // Save Bundle's action (Return too): nothing while the name is empty.
    void save();
    // The add row's action: nothing while the PLU is empty or the price does not read.
    void addItem();

private:
    void showItems();
    void refresh();

    ProductBundle bundle_;
    OnSave onSave_;
    QLabel* title_ = nullptr;
    QLineEdit* priceText_ = nullptr;
    QBoxLayout* itemsSection_ = nullptr;
    QWidget* itemRows_ = nullptr;
    QLabel* noItems_ = nullptr;
    QLineEdit* newItemPlu_ = nullptr;
    QLineEdit* newItemName_ = nullptr;
    QLineEdit* newItemPrice_ = nullptr;
    QPushButton* addItem_ = nullptr;
    QLabel* savings_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace mevo
