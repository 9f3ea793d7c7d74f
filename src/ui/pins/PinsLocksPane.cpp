/*
 * Shows the kiosks' support, browse and reprint PINs in a scrolling form and stores or pushes what
 * it holds. The fields are filled once from the fleet settings while the form is built; from then
 * on the widgets hold the state. Both buttons and the Return key go through store(), which takes a
 * snapshot of the fields and gives the writer a change to make to the fleet settings. The writer's
 * callbacks then show success or the error, and a push goes out only from the success one.
 */
#include "ui/pins/PinsLocksPane.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/Log.h"
#include "state/AppSettings.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/FleetPush.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SettingsWriter.h"
#include "ui/common/ToneColors.h"
#include "ui/pane/PaneContext.h"

namespace mevo {

namespace {

constexpr int kPinFieldWidth = 200;
constexpr int kSavedShownMs = 2000;

QLineEdit* pinField(const char* name, const QString& placeholder, const QString& tip, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(placeholder);
    field->setToolTip(tip);
    field->setFixedWidth(kPinFieldWidth);
    return field;
}

// The fleet keys this pane owns, written from what the fields hold (untrimmed: a PIN of
// spaces is a PIN).
struct PinValues {
    std::string support;
    bool allowBrowse = false;
    std::string browse;
    bool reprintEnabled = false;
    std::string reprint;

    // Touches only the four keys named here and leaves the rest of the map alone. A PIN that is
    // not in use is a missing key, not an empty string: with browsing off and "12" still in its
    // field, kioskAllowBrowse becomes "false" and staffBrowsePin is erased.
    void applyTo(KioskSettings& fleet) const {
        const auto put = [&fleet](const char* key, bool keep, const std::string& value) {
            if (keep) {
                fleet[key] = value;
            } else {
                fleet.erase(key);
            }
        };
        put("staffSupportPin", !support.empty(), support);
        // Written both ways, in the spelling buildForm() compares with: there anything but "true",
        // a missing key included, loads as off.
        fleet["kioskAllowBrowse"] = allowBrowse ? "true" : "false";
        put("staffBrowsePin", allowBrowse && !browse.empty(), browse);
        put("staffReprintPin", reprintEnabled && !reprint.empty(), reprint);
    }
};

}  // namespace

PinsLocksPane::PinsLocksPane(const PaneContext& context, QWidget* parent)
    : QScrollArea(parent),
      settings_(context.services.settings),
      model_(context.model),
      writer_(context.settingsWriter),
      tasks_(context.tasks),
      services_(context.services) {
    setObjectName("PinsLocksPane");
    // A Tab stop of its own (it scrolls): named for what it holds.
    setAccessibleName(tr("Pins & Locks"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    buildForm();
}

void PinsLocksPane::buildForm() {
    // A copy read once, so later changes to the fleet settings do not reach a form already built.
    // Without settings the map is empty, and the fields start blank and the boxes unticked.
    const KioskSettings fleet = settings_ ? settings_->fleetSettings() : KioskSettings{};
    const auto value = [&fleet](const char* key) {
        const auto found = fleet.find(key);
        return found == fleet.end() ? QString() : QString::fromStdString(found->second);
    };

    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->addWidget(secondaryText("introText",
                              "Settings here are pushed to all kiosks. The kiosks' built-in master PIN always works "
                              "as a support fallback, whatever is set below.",
                              content));

    auto* support = new QGroupBox("Support", content);
    auto* supportForm = new QFormLayout(support);
    supportPin_ = pinField("supportPinField", "blank = no custom PIN",
                           "Custom PIN staff can enter on the kiosk to unlock Settings. The built-in master PIN always "
                           "works as a fallback.",
                           support);
    supportPin_->setText(value("staffSupportPin"));
    supportForm->addRow("Support PIN:", supportPin_);
    column->addWidget(support);

    auto* browse = new QGroupBox("Customer Browse", content);
    auto* browseColumn = new QVBoxLayout(browse);
    allowBrowse_ = new QCheckBox("Allow photo browse", browse);
    allowBrowse_->setObjectName("allowBrowseToggle");
    allowBrowse_->setToolTip(
        "When on, staff can open the browse wall on the kiosk to view all customers' photos for the day.");
    allowBrowse_->setChecked(value("kioskAllowBrowse") == "true");
    browseColumn->addWidget(allowBrowse_);
    // A widget around the form row, so that showBrowse() can hide the label and the field
    // together.
    browseRow_ = new QWidget(browse);
    auto* browseForm = new QFormLayout(browseRow_);
    browseForm->setContentsMargins(0, 0, 0, 0);
    browsePin_ = pinField("browsePinField", "blank = no PIN required",
                          "Optional PIN staff must enter before the browse wall opens. Blank lets anyone with kiosk "
                          "access browse freely.",
                          browseRow_);
    browsePin_->setText(value("staffBrowsePin"));
    browseForm->addRow("Browse PIN:", browsePin_);
    browseColumn->addWidget(browseRow_);
    browseOff_ = secondaryText("browseOffCaption", "Browse wall is hidden on all kiosks.", browse);
    browseColumn->addWidget(browseOff_);
    column->addWidget(browse);

    auto* reprints = new QGroupBox("Reprints", content);
    auto* reprintColumn = new QVBoxLayout(reprints);
    reprintEnabled_ = new QCheckBox("Require PIN for reprints", reprints);
    reprintEnabled_->setObjectName("reprintPinToggle");
    reprintEnabled_->setToolTip(
        "When on, staff must enter a PIN on the kiosk to trigger a reprint. When off, reprints need no auth.");
    // The switch has no key of its own: a stored PIN is what turns it on. It is set before the
    // toggled connection below, whose slot clears the PIN field and needs reprintRow_, which is
    // made only after this line.
    reprintEnabled_->setChecked(!value("staffReprintPin").isEmpty());
    reprintColumn->addWidget(reprintEnabled_);
    reprintRow_ = new QWidget(reprints);
    auto* reprintForm = new QFormLayout(reprintRow_);
    reprintForm->setContentsMargins(0, 0, 0, 0);
    reprintPin_ = pinField("reprintPinField", "required when PIN is on",
                           "PIN staff must enter on the kiosk to trigger a reprint.", reprintRow_);
    reprintPin_->setText(value("staffReprintPin"));
    reprintForm->addRow("Reprint PIN:", reprintPin_);
    reprintColumn->addWidget(reprintRow_);
    reprintOff_ = secondaryText("reprintOffCaption", "Reprints do not require a PIN.", reprints);
    reprintColumn->addWidget(reprintOff_);
    column->addWidget(reprints);
    column->addStretch(1);

    auto* bar = new QHBoxLayout;
    auto* pushButton = new QPushButton("Push to all kiosks", content);
    pushButton->setObjectName("pushButton");
    bar->addWidget(pushButton);
    pushResult_ = secondaryText("pushResult", QString(), content);
    pushResult_->setWordWrap(false);
    pushResult_->hide();
    bar->addWidget(pushResult_);
    error_ = new QLabel(content);
    error_->setObjectName("saveError");
    // Error text is shown as it comes, with no part of it read as rich text.
    error_->setTextFormat(Qt::PlainText);
    setTone(*error_, TextTone::red);
    error_->hide();
    bar->addWidget(error_);
    bar->addStretch(1);
    saved_ = new SavedLabel(content);
    saved_->hide();
    bar->addWidget(saved_);
    saveButton_ = new QPushButton("Save", content);
    saveButton_->setObjectName("saveButton");
    saveButton_->setDefault(true);
    bar->addWidget(saveButton_);
    column->addLayout(bar);
    setWidget(content);

    connect(allowBrowse_, &QCheckBox::toggled, this, &PinsLocksPane::showBrowse);
    // Only the field is cleared here. A stored PIN stays in the fleet settings until the next
    // save, which erases the key if the box is still off.
    connect(reprintEnabled_, &QCheckBox::toggled, this, [this] {
        // A fresh start each way: turning the PIN off forgets what was typed.
        reprintPin_->clear();
        showReprint();
    });
    connect(saveButton_, &QPushButton::clicked, this, &PinsLocksPane::save);
    connect(pushButton, &QPushButton::clicked, this, &PinsLocksPane::push);
    // Return anywhere in the pane saves.
    for (QLineEdit* field : {supportPin_, browsePin_, reprintPin_}) {
        connect(field, &QLineEdit::returnPressed, this, &PinsLocksPane::save);
    }
    // The boxes were set before their signals were connected, so the rows are matched to them here
    // for the first time.
    showBrowse();
    showReprint();
}

// Hides the row but keeps its text, unlike the reprint switch: a browse PIN comes back when the
// box is ticked again, though a save made in between leaves it out.
void PinsLocksPane::showBrowse() {
    browseRow_->setVisible(allowBrowse_->isChecked());
    browseOff_->setVisible(!allowBrowse_->isChecked());
}

void PinsLocksPane::showReprint() {
    reprintRow_->setVisible(reprintEnabled_->isChecked());
    reprintOff_->setVisible(!reprintEnabled_->isChecked());
}

void PinsLocksPane::save() { store(false); }

// Pushing saves first, so edits not yet saved are stored before anything is sent.
void PinsLocksPane::push() { store(true); }

void PinsLocksPane::store(bool thenPush) {
    // Without a writer or settings, both buttons do nothing and show no message.
    if (!writer_ || !settings_) return;
    // The values are read from the widgets now and captured by copy below, so typing after the
    // click does not change what this save writes.
    const PinValues values{.support = supportPin_->text().toStdString(),
                           .allowBrowse = allowBrowse_->isChecked(),
                           .browse = browsePin_->text().toStdString(),
                           .reprintEnabled = reprintEnabled_->isChecked(),
                           .reprint = reprintPin_->text().toStdString()};
    // Takes away the message of an earlier failure, so that one showing afterwards belongs to this
    // attempt.
    error_->hide();
    writer_->save(
        this, "the PIN settings",
        [values](AppSettings& settings) {
            // The PINs are merged into the map handed in here, not into the copy read when the
            // form was built, so other keys changed since then are not overwritten with old
            // values.
            return settings.updateFleetSettings([&values](KioskSettings& fleet) { values.applyTo(fleet); });
        },
        [this, thenPush] {
            showSaved();
            // Reached only once the save has succeeded; after a failure the error shows and
            // nothing is sent.
            if (thenPush) sendFleet();
        },
        [this](const QString& error) {
            error_->setText(error);
            error_->show();
        });
}

// The label is also the timer's context object, so a wait that outlasts the label is dropped
// instead of calling into a deleted widget.
void PinsLocksPane::showSaved() {
    saved_->show();
    // Every save starts its own wait; the first to end hides the label.
    QTimer::singleShot(kSavedShownMs, saved_, [label = saved_] { label->hide(); });
}

// Takes nothing from the fields, so it has to follow a finished save. Its result text stays on
// show until the next push replaces it; a plain save leaves it alone.
void PinsLocksPane::sendFleet() {
    const auto result = pushFleetToOnlineKiosks(model_, tasks_, services_);
    pushResult_->setText(result.text);
    pushResult_->show();
    // Logged only when the result names at least one kiosk, and with the kiosk ids alone, so that
    // no PIN ends up in the log.
    if (!result.kioskIds.empty()) logInfo("PIN settings pushed to " + joinedKioskIds(result.kioskIds));
}

}  // namespace mevo
