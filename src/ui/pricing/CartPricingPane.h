#pragma once

#include <QWidget>
#include <memory>

#include "models/BundleConfig.h"
#include "models/DiscountConfig.h"
#include "models/TaxConfig.h"
#include "server/ServiceSet.h"

class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace mevo {

class AppSettings;
class AppStateModel;
class BackgroundTask;
class DialogPresenter;
class SavedLabel;
class SettingsWriter;
struct PaneContext;

// "Cart & Pricing": working copies of the tax, discount and bundle records, read from the
// settings when the pane is built and written together by Save (Return). "Save & Push to all
// kiosks" then sends them, beside the stored fleet settings, to every online kiosk. Nothing
// is stored or sent until a Save, and leaving the pane drops unsaved edits.
class CartPricingPane : public QWidget {
    Q_OBJECT

public:
    explicit CartPricingPane(const PaneContext& context, QWidget* parent = nullptr);

    const TaxConfig& taxConfig() const { return taxConfig_; }
    const DiscountConfig& discountConfig() const { return discountConfig_; }
    const BundleConfig& bundleConfig() const { return bundleConfig_; }

    // Writes the three records in one write; "Saved" shows for 2 s once they are stored.
    // A refused or failed write stores none of them, keeps the edits and says why.
    void save();
    // Save, and once stored the pricing goes to every online kiosk.
    void saveAndPush();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildTaxTab();
    QWidget* buildDiscountsTab();
    QWidget* buildBundlesTab();
    QWidget* buildVolumeTab();

    void showTaxRates();
    void showOverrides();
    void showDiscounts();
    void showBundles();
    void showVolumes();
    void taxEnabledChanged(bool on);

    void openTaxRateSheet();
    void openDiscountSheet();
    void openBundleSheet(const ProductBundle& bundle, bool isNew);
    void openVolumeSheet(const VolumeDiscount& volume, bool isNew);

    void write(bool push);
    void showSaved();
    void push(const TaxConfig& tax, const DiscountConfig& discounts, const BundleConfig& bundles);

    AppStateModel* model_ = nullptr;
    ServiceSet services_;
    std::shared_ptr<AppSettings> settings_;
    SettingsWriter& writer_;
    BackgroundTask& tasks_;
    DialogPresenter* dialogs_ = nullptr;

    TaxConfig taxConfig_;
    DiscountConfig discountConfig_;
    BundleConfig bundleConfig_;

    QTabWidget* tabs_ = nullptr;
    QGroupBox* taxRatesGroup_ = nullptr;
    QGroupBox* overridesGroup_ = nullptr;
    QBoxLayout* taxRatesSection_ = nullptr;
    QBoxLayout* overridesSection_ = nullptr;
    QBoxLayout* discountsSection_ = nullptr;
    QBoxLayout* bundlesSection_ = nullptr;
    QBoxLayout* volumesSection_ = nullptr;
    QWidget* taxRateRows_ = nullptr;
    QWidget* overrideRows_ = nullptr;
    QWidget* discountRows_ = nullptr;
    QWidget* bundleRows_ = nullptr;
    QWidget* volumeRows_ = nullptr;
    SavedLabel* saved_ = nullptr;
};

}  // namespace mevo
