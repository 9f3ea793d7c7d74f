/*
 * Builds a scrolling page of three check boxes that start from the stored settings, and saves a
 * flip as soon as it is clicked. Each box carries a small function that turns its new state into a
 * settings batch, and addSwitch gives that batch to the writer with one callback for success and
 * one for failure. Success is passed on through the notifications object; failure puts the box
 * back and shows the reason in the red label under the footer. The constructor creates that label
 * after the switches, which works because the label is first used when a click is handled.
 */
#include "ui/photofinder/PhotoFinderSettingsPane.h"

#include <QCheckBox>
#include <QPointer>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "models/TextTone.h"
#include "state/SettingsBatch.h"
#include "ui/common/PaneTitle.h"
#include "ui/common/SettingsWriter.h"
#include "ui/common/ToneColors.h"
#include "ui/common/UiNotifications.h"
#include "ui/pane/PaneContext.h"

namespace mevo {

PhotoFinderSettingsPane::PhotoFinderSettingsPane(const PaneContext& context, QWidget* parent)
    : QScrollArea(parent), writer_(context.settingsWriter), notifications_(context.notifications) {
    setObjectName("PhotoFinderSettingsPane");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addWidget(paneTitleLabel(tr("Photo Finder"), page));

    auto* group = new QGroupBox(tr("Photo Finder Options"), page);
    auto* form = new QFormLayout(group);
    const auto& settings = context.services.settings;
    // Without a settings object the three switches start unchecked. Each batch sets just its own
    // option, so flipping one switch does not carry the other two along.
    addSwitch(*form, tr("Show customer email"), "showEmailSwitch", settings && settings->photoFinderShowEmail(),
              [](bool on) { return std::move(AppSettings::Batch().setPhotoFinderShowEmail(on)); });
    addSwitch(*form, tr("Show packages ordered"), "showPackagesSwitch", settings && settings->photoFinderShowPackages(),
              [](bool on) { return std::move(AppSettings::Batch().setPhotoFinderShowPackages(on)); });
    addSwitch(*form, tr("Show image view count"), "showViewedSwitch", settings && settings->photoFinderShowViewed(),
              [](bool on) { return std::move(AppSettings::Batch().setPhotoFinderShowViewed(on)); });
    column->addWidget(group);

    auto* footer = new QLabel(tr("These details appear on each code group in the Photo Finder. Email is masked by "
                                 "default \u2014 tap to reveal, or use the edit button to update it. Reprint buttons "
                                 "re-queue the original print job through ZEMA."),
                              page);
    footer->setObjectName("footer");
    footer->setWordWrap(true);
    setTone(*footer, TextTone::secondary);
    column->addWidget(footer);

    error_ = new QLabel(page);
    error_->setObjectName("errorLabel");
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    setTone(*error_, TextTone::red);
    error_->hide();
    column->addWidget(error_);
    column->addStretch(1);
    setWidget(page);
}

QCheckBox* PhotoFinderSettingsPane::addSwitch(QFormLayout& form, const QString& label, const char* name, bool on,
                                              Change change) {
    auto* box = new QCheckBox(label);
    box->setObjectName(name);
    // setChecked never emits clicked, so filling in the stored value cannot start a save.
    box->setChecked(on);
    form.addRow(box);
    // Clicks only: putting a refused value back must not write again.
    connect(box, &QCheckBox::clicked, this, [this, box, change](bool checked) {
        if (!writer_) return;
        // The message of an earlier refused flip goes as soon as another is tried.
        error_->hide();
        // The notice goes from the write's completion: the photo finder hears of the change
        // even when this window has closed before the write landed.
        QPointer<UiNotifications> notifications = notifications_;
        writer_->saveAndNotify(
            this, tr("the photo finder's details"), change(checked),
            [notifications] {
                // The pointer turns null if the notifications object is destroyed while the write
                // is under way, and the notice is then dropped.
                if (notifications) Q_EMIT notifications->photoFinderOptionsChanged();
            },
            {},
            [this, box, checked](const QString& error) {
                const QSignalBlocker quiet(box);
                // The value before the click is the opposite of the clicked one: a box switched on
                // arrives here as true and goes back to false.
                box->setChecked(!checked);
                error_->setText(error);
                error_->show();
            });
    });
    return box;
}

}  // namespace mevo
