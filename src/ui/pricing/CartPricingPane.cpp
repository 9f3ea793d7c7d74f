/*
 * Edits three pricing records in memory and writes them out together. The constructor copies them
 * from the settings and builds the tabs over those copies; the sheets change the copies through
 * callbacks and redraw the list concerned. Both save buttons and Return go through write(), which
 * hands a batch to the settings writer, and its success callback shows the label and, if asked,
 * pushes. The push sends the records as they were at the Save, not as they stand by then.
 */
#include "ui/pricing/CartPricingPane.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "models/PricingEdits.h"
#include "state/AppSettings.h"
#include "state/KioskPresence.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/DialogPresenter.h"
#include "ui/common/KioskCommands.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SettingsWriter.h"
#include "ui/pricing/AddDiscountSheet.h"
#include "ui/pricing/AddTaxRateSheet.h"
#include "ui/pricing/EditBundleSheet.h"
#include "ui/pricing/EditVolumeSheet.h"
#include "ui/pane/PaneContext.h"

namespace mevo {

namespace {

constexpr int kSavedShownMs = 2000;

// open() returns at once, so the sheet has to live on the heap and delete itself when it closes;
// code after this call runs with the sheet still showing.
void openSheet(QDialog* sheet) {
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

// An edit sheet over a copy of `entry`: on Save a new entry is appended, an existing one
// replaces the first entry with its id. The sheet closes itself.
template <typename Sheet, typename Entry>
void openEditSheet(QWidget* pane, const Entry& entry, bool isNew, std::vector<Entry>& list,
                   std::function<void()> redraw) {
    // The callback keeps a reference to the list, so the list must stay in place while the sheet
    // is open; the callers pass vectors that are members of the pane.
    openSheet(new Sheet(
        entry,
        [&list, isNew, redraw](const Entry& edited) {
            if (isNew) {
                list.push_back(edited);
            } else {
                pricing::replaceWithId(list, edited);
            }
            redraw();
        },
        pane));
}

}  // namespace

// Members are set up in the order the header declares them, so settings_ must stay ahead of the
// three records read through it. The settings writer and the task runner must be given; the model
// and the dialog presenter may be null and are tested before use.
CartPricingPane::CartPricingPane(const PaneContext& context, QWidget* parent)
    : QWidget(parent),
      model_(context.model),
      services_(context.services),
      settings_(context.services.settings),
      writer_(*context.settingsWriter),
      tasks_(*context.tasks),
      dialogs_(context.dialogs),
      taxConfig_(settings_->taxConfig()),
      discountConfig_(settings_->discountConfig()),
      bundleConfig_(settings_->bundleConfig()) {
    setObjectName("CartPricingPane");
    auto* layout = new QVBoxLayout(this);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("pricingTabs");
    const auto addTab = [this](QWidget* tab, std::string_view title, std::string_view symbol) {
        const auto label = labelWithSystemImage(title, symbol);
        tabs_->addTab(tab, label.icon, label.text);
        // The tab's page scrolls, so Tab stops on it: named by its tab.
        tab->setAccessibleName(label.text);
    };
    addTab(buildTaxTab(), "Tax Rates", "percent");
    addTab(buildDiscountsTab(), "Discounts", "tag");
    addTab(buildBundlesTab(), "Bundles", "rectangle.stack");
    addTab(buildVolumeTab(), "Volume Discounts", "chart.bar.fill");
    layout->addWidget(tabs_, 1);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    auto* bar = new QHBoxLayout();
    bar->addStretch(1);
    saved_ = new SavedLabel(this);
    saved_->hide();
    bar->addWidget(saved_);
    auto* savePush = new QPushButton(tr("Save && Push to all kiosks"), this);  // "&&": one shown "&", no mnemonic
    savePush->setObjectName("savePushButton");
    auto* save = new QPushButton(tr("Save"), this);
    save->setObjectName("saveButton");
    save->setDefault(true);
    bar->addWidget(savePush);
    bar->addWidget(save);
    layout->addLayout(bar);

    connect(save, &QPushButton::clicked, this, &CartPricingPane::save);
    connect(savePush, &QPushButton::clicked, this, &CartPricingPane::saveAndPush);
}

void CartPricingPane::keyPressEvent(QKeyEvent* event) {
    // Return that no control took (a text field passes it on) is the pane's Save.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Returning without the base call keeps the key event accepted, so the parents do not act
        // on the same Return.
        save();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CartPricingPane::save() { write(false); }

void CartPricingPane::saveAndPush() { write(true); }

void CartPricingPane::write(bool push) {
    AppSettings::Batch batch;
    batch.setTaxConfig(taxConfig_).setDiscountConfig(discountConfig_).setBundleConfig(bundleConfig_);
    // The records are copied into the callback, so a push sends what was stored: if a rate is
    // saved as 0.0825 and edited to 0.09 before the callback runs, 0.0825 goes out and 0.09 waits
    // for the next Save.
    auto stored = [this, push, tax = taxConfig_, discounts = discountConfig_, bundles = bundleConfig_] {
        showSaved();
        // "this->" is needed because the bool parameter hides the member function.
        if (push) this->push(tax, discounts, bundles);
    };
    auto failed = [this](const QString& error) {
        if (!dialogs_) return;
        dialogs_->message(alertParent(this),
                          {QMessageBox::Warning, tr("Pricing not saved"), error, {{tr("OK"), QMessageBox::AcceptRole}}});
    };
    writer_.save(this, tr("the pricing"), std::move(batch), std::move(stored), std::move(failed));
}

void CartPricingPane::showSaved() {
    // With Saves at 0 s and 1.5 s the label goes at 2 s. saved_ is also the timer's context, so
    // destroying the label drops a hide still pending.
    saved_->show();
    // One timer per Save, none cancelled: the label goes 2 s after the earliest Save it shows.
    QTimer::singleShot(kSavedShownMs, saved_, &QWidget::hide);
}

void CartPricingPane::push(const TaxConfig& tax, const DiscountConfig& discounts, const BundleConfig& bundles) {
    if (!model_) return;
    // Built once, so the kiosks of one push get the same settings; a kiosk that is not online at
    // this moment gets nothing from it.
    const auto settings = settings_->pricingPushSettings(tax, discounts, bundles);
    for (auto& kioskId : onlineKioskIds(model_->state().kioskSessions, model_->now())) {
        sendKioskCommand(tasks_, services_, KioskCommand{"applySettings", std::nullopt, settings}, std::move(kioskId));
    }
}

void CartPricingPane::openTaxRateSheet() {
    // The callbacks are made before the sheet exists, so they share a pointer that is filled in
    // below; as a QPointer it turns null if the sheet is destroyed first.
    auto handle = std::make_shared<QPointer<AddTaxRateSheet>>();
    auto* sheet = new AddTaxRateSheet(
        [this, handle](const TaxRate& rate) {
            pricing::addTaxRate(taxConfig_, rate);
            showTaxRates();
            if (*handle) (*handle)->done(QDialog::Accepted);
        },
        [handle] {
            if (*handle) (*handle)->done(QDialog::Rejected);
        },
        this);
    *handle = sheet;
    openSheet(sheet);
}

void CartPricingPane::openDiscountSheet() {
    auto handle = std::make_shared<QPointer<AddDiscountSheet>>();
    auto* sheet = new AddDiscountSheet(
        [this, handle](const Discount& discount) {
            discountConfig_.availableDiscounts.push_back(discount);
            showDiscounts();
            if (*handle) (*handle)->done(QDialog::Accepted);
        },
        [handle] {
            if (*handle) (*handle)->done(QDialog::Rejected);
        },
        this);
    *handle = sheet;
    openSheet(sheet);
}

void CartPricingPane::openBundleSheet(const ProductBundle& bundle, bool isNew) {
    openEditSheet<EditBundleSheet>(this, bundle, isNew, bundleConfig_.bundles, [this] { showBundles(); });
}

void CartPricingPane::openVolumeSheet(const VolumeDiscount& volume, bool isNew) {
    openEditSheet<EditVolumeSheet>(this, volume, isNew, bundleConfig_.volumeDiscounts, [this] { showVolumes(); });
}

}  // namespace mevo
