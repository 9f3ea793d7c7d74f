/*
 * Shows the settings shared by all kiosks as a column of cards. Most controls just edit the
 * `fleet` values in the editor's state, and these reach the stored settings only through the push
 * button and saveAndPushFleet. The two contact delivery switches differ: each saves itself as soon
 * as it is clicked and goes back if the save is refused. Controls are filled from the state once,
 * when the cards are built; after that, changes run from control to state, apart from a refused
 * switch and the push result.
 */
#include "ui/themebuilder/editor/FleetSettingsCards.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "state/AppSettings.h"
#include "ui/common/PackagePickers.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SettingsWriter.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"
#include "ui/themebuilder/editor/FleetPush.h"
#include "ui/themebuilder/editor/FlowSectionWidgets.h"
#include "ui/themebuilder/editor/GroupBox.h"
#include "ui/themebuilder/editor/PackageSectionWidgets.h"
#include "ui/themebuilder/editor/ThemeBuilderEditor.h"

namespace mevo {
namespace {

using State = ThemeBuilderEditor::State;
using Fleet = themebuilder::FleetStartValues;
using Setter = std::optional<std::string> (AppSettings::*)(bool);

// A toggle over one of the editor's fleet flags: shown from it, every change kept in it.
QCheckBox* fleetToggle(const char* name, const QString& title, const QString& help, bool& flag, QWidget* parent) {
    auto* box = flow_section::toggle(title, help, parent);
    box->setObjectName(name);
    // Set before the connection below, so showing the current flag does not run the handler.
    box->setChecked(flag);
    // The closure refers straight to the flag in the editor's state, so that state has to outlive
    // the box.
    QObject::connect(box, &QCheckBox::toggled, box, [&flag](bool on) { flag = on; });
    return box;
}

// A field over one of the editor's fleet texts, kept exactly as typed.
QWidget* fleetField(const char* name, const QString& label, const QString& placeholder, std::string& text,
                    QWidget* parent) {
    auto* field = new QLineEdit(QString::fromStdString(text), parent);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    // No check is made at this point: "abc" or an empty text goes into the state just as it
    // stands. textEdited reports typing, not text set by code.
    QObject::connect(field, &QLineEdit::textEdited, field,
                     [&text](const QString& typed) { text = typed.toStdString(); });
    return flow_section::labelledField(label, field, parent);
}

// A delivery switch: written at once on each change by staff (never on display); a refused
// write sets it back and hands the store's text to the host's alert.
QCheckBox* deliveryToggle(ThemeBuilderEditor& editor, const char* name, const QString& title, const QString& help,
                          bool State::*flag, Setter setter, const QString& what, QWidget* parent) {
    auto* box = flow_section::toggle(title, help, parent);
    box->setObjectName(name);
    box->setChecked(editor.state().*flag);
    // clicked comes from a press on the box, not from setChecked, so neither the first display
    // above nor the reset below starts a write.
    QObject::connect(box, &QCheckBox::clicked, box, [&editor, box, flag, setter, what](bool on) {
        // The state takes the new value before the write is tried. Without a settings writer this
        // is all that happens, and nothing is stored.
        editor.state().*flag = on;
        SettingsWriter* writer = editor.inputs().settingsWriter;
        if (!writer) return;
        // The box may be gone by the time a failure is reported. The weak pointer lets the handler
        // still restore the state and pass on the error, leaving out just the widget.
        QPointer<QCheckBox> shown(box);
        // The setter is a pointer to an AppSettings method, called on the settings the writer
        // hands to the job, and its optional text is returned as it is. The success callback is
        // empty because state and box already show the new value.
        writer->save(
            &editor, what, [setter, on](AppSettings& settings) { return (settings.*setter)(on); }, {},
            [&editor, shown, flag, on](const QString& error) {
                // For a switch just turned on, `on` is true, so a refusal puts both state and box
                // back to false. The blocker keeps that reset from emitting toggled.
                editor.state().*flag = !on;
                if (shown) {
                    const QSignalBlocker quiet(shown.data());
                    shown->setChecked(!on);
                }
                editor.model().setErrorMessage(error.toStdString());
            });
    });
    return box;
}

}  // namespace

FleetSettingsCards::FleetSettingsCards(ThemeBuilderEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setObjectName("FleetSettingsCards");
    // Refers to the editor's own state. Handlers that capture `&fleet` are bound to that object,
    // not to this local name, so they remain valid after the constructor returns, for as long as
    // the editor lives.
    Fleet& fleet = editor_.state().fleet;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addWidget(flow_section::groupCaption(tr("Fleet \u2014 all kiosks"), this));

    auto* experience = flow_section::card(tr("Kiosk Experience"), layout, this)->content();
    auto* mode = new QComboBox(this);
    mode->setObjectName("kioskModePicker");
    mode->setToolTip(tr("Which experience the fleet runs. \"Don't manage\" leaves each kiosk's local choice alone."));
    // An empty stored mode selects this item, because a null and an empty QString compare equal.
    mode->addItem(tr("Don't manage \u2014 leave each kiosk's own"), QString());
    mode->addItem(tr("Self Service \u2014 Simple"), QString("classic"));
    mode->addItem(tr("Self Service \u2014 Themed Kiosk"), QString("themed"));
    mode->addItem(tr("Standalone (offline / print-direct)"), QString("standalone"));
    // A stored mode that no item carries gives index -1: the picker shows no choice, and the value
    // stays until staff pick one.
    mode->setCurrentIndex(mode->findData(QString::fromStdString(fleet.kioskMode)));
    // activated is emitted for a user's choice only, so selecting the current item above writes
    // nothing.
    connect(mode, &QComboBox::activated, this,
            [&fleet, mode](int index) { fleet.kioskMode = mode->itemData(index).toString().toStdString(); });
    experience->addWidget(flow_section::labelledField(tr("Mode:"), mode, this));
    mode->setFixedWidth(320);

    auto* screens = flow_section::card(tr("Screens"), layout, this)->content();
    auto* capture = fleetToggle(
        "emailCaptureToggle", tr("Email capture mode"),
        tr("Streamlined flow: after scanning, customers see their hero photo and enter their contact info right away, "
           "then go straight to packages \u2014 the photo-picker page is skipped. Works best with Favorite Mode on "
           "(Photos)."),
        fleet.emailCaptureMode, this);
    screens->addWidget(capture);
    auto collect = segmentedPickerRow(
        tr("Collect:"), {{"Email address", "email"}, {"Phone / text message", "phone"}, {"Email and phone", "both"}},
        this);
    collect.picker->setObjectName("contactCapturePicker");
    collect.picker->setValue(fleet.contactCaptureType);
    connect(collect.picker, &SegmentedPicker::chosen, this,
            [&fleet](const QString& tag) { fleet.contactCaptureType = tag.toStdString(); });
    auto* collectRow = flow_section::inset(collect.row, this, 8);
    // toggled reports changes only, so the starting visibility has to be set here. Hiding the row
    // leaves contactCaptureType alone, and turning capture on again brings back the same choice.
    collectRow->setVisible(fleet.emailCaptureMode);
    connect(capture, &QCheckBox::toggled, collectRow, &QWidget::setVisible);
    screens->addWidget(collectRow);
    screens->addWidget(fleetToggle(
        "skipOrderSummaryToggle", tr("Skip order summary page"),
        tr("Sends customers straight from editing their photo to payment/printing without the review-your-order page."),
        fleet.skipOrderSummary, this));
    screens->addWidget(fleetToggle(
        "heroOnlyToggle", tr("Show hero photo only"),
        tr("Show only the customer's hero photo on the image-selection screen instead of the full gallery."),
        fleet.heroOnlyMode, this));

    auto* delivery = flow_section::card(tr("Contact Delivery"), layout, this)->content();
    delivery->addWidget(package_section::helpLine(
        tr("Controls what Mevo sends to Galvora after collecting a customer's contact info. Userdata always sends; "
           "email and SMS delivery are independently toggleable."),
        this));
    // Both switches are bound to members of the state that lie beside `fleet`, not inside it. They
    // are not among the values the push button copies; each goes through its own setter.
    delivery->addWidget(deliveryToggle(
        editor_, "sendEmailToggle", tr("Send email delivery"),
        tr("POST collected email addresses to the email-delivery endpoint so customers receive their download link "
           "by email."),
        &State::sendEmail, &AppSettings::setSendEmail, tr("the email delivery switch"), this));
    delivery->addWidget(deliveryToggle(
        editor_, "sendSMSToggle", tr("Send SMS delivery"),
        tr("POST collected phone numbers to the SMS-delivery endpoint so customers receive their download link by "
           "text message."),
        &State::sendSMS, &AppSettings::setSendSMS, tr("the SMS delivery switch"), this));

    auto* codeEntry = flow_section::card(tr("Code Entry"), layout, this)->content();
    codeEntry->addWidget(fleetToggle(
        "scanOnlyToggle", tr("Scan-only (hide keypad)"),
        tr("Hides the on-screen keypad on the code screen so guests scan their code. A \"type it instead\" button "
           "reveals the keypad for anyone without a scannable code."),
        fleet.scanOnlyCodeEntry, this));
    codeEntry->addWidget(
        fleetToggle("keypadLettersToggle", tr("Keypad defaults to letters"), {}, fleet.keypadLetters, this));

    auto* idle = flow_section::card(tr("Idle Screen"), layout, this)->content();
    // The placeholders of these two fields are hints and are never stored: an empty countdown
    // stays an empty text and does not become "15".
    idle->addWidget(fleetField("idleTimeoutField", tr("Show nudge after (seconds):"), tr("0 = off"), fleet.idleTimeout,
                               this));
    idle->addWidget(fleetField("idleCountdownField", tr("Timeout after nudge (seconds):"), tr("15"),
                               fleet.idleCountdown, this));

    auto* pushRow = new QWidget(this);
    auto* pushLine = new QHBoxLayout(pushRow);
    pushLine->setContentsMargins(0, 0, 0, 0);
    pushLine->setSpacing(12);
    // In button text a single ampersand marks a shortcut letter; the doubled one shows as "&".
    auto* push = new QPushButton(tr("Save && Push to Kiosks"), pushRow);
    push->setObjectName("pushFleetButton");
    pushLine->addWidget(push);
    pushResult_ = package_section::helpLine({}, pushRow);
    pushResult_->setObjectName("fleetPushResult");
    // Keeps the outcome on one line beside the button; the stretch after it takes up the spare
    // width.
    pushResult_->setWordWrap(false);
    pushLine->addWidget(pushResult_);
    pushLine->addStretch(1);
    layout->addWidget(pushRow);
    connect(push, &QPushButton::clicked, this, [this] {
        // The save may finish after these cards are destroyed. The outcome is then still in the
        // editor's state, and only the label update is skipped.
        QPointer<FleetSettingsCards> self(this);
        saveAndPushFleet(editor_, [self] {
            if (self) self->showPushResult();
        });
    });
    // Shows the outcome of an earlier push, if the editor's state still holds one when the cards
    // are built again.
    showPushResult();
}

void FleetSettingsCards::showPushResult() {
    const auto& result = editor_.state().fleetPushResult;
    pushResult_->setText(QString::fromStdString(result.value_or("")));
    // Before the first push there is no result, so the label is hidden and not left as an empty
    // item in the row.
    pushResult_->setVisible(result.has_value());
}

}  // namespace mevo
