/*
 * Builds the card payment settings as three sections and keeps what is visible in step with the
 * configuration, the server state and the pairing window. The constructor creates the widgets
 * first, then connects the signals and ends with a round of show calls, because those dereference
 * widgets the build methods make. Configuration edits then arrive through fieldChanged, which
 * picks the view to refresh by field name. The Vendrel token takes its own path: loadToken fetches
 * and checks it in a background task, and showToken displays the outcome. Pairing alternates
 * between a button and a code row, with watch_ running only while the code row is up.
 */
#include "ui/settings/PaymentsPane.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>
#include <string>

#include "services/pairing/PairingCenter.h"
#include "services/payments/PaymentProviders.h"
#include "services/payments/VendrelHandoff.h"
#include "state/SecretStore.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/DesktopActions.h"
#include "ui/common/OutsideText.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"
#include "ui/settings/ConfigurationBindings.h"
#include "ui/settings/ProfileControls.h"
#include "ui/pane/PaneContext.h"

namespace mevo {

using Fields = ConfigurationModel::Fields;

namespace {

// Word wrap lets a long warning or translation grow in height instead of widening the pane.
QLabel* toned(const char* name, const QString& text, TextTone tone, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    setTone(*label, tone);
    return label;
}

// The setting is named twice: field is the text the constructor compares in fieldChanged, member
// is where the value lives. Both have to refer to the same setting, or an edit refreshes the wrong
// view or none. The edit is returned so a caller can adjust it further, as the token field does
// with its echo mode.
QLineEdit* addField(QFormLayout* form, const QString& label, const char* name, const QString& placeholder,
                    ConfigurationModel& model, const char* field, std::string Fields::*member, const QString& help = {}) {
    auto* edit = new QLineEdit(form->parentWidget());
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    if (!help.isEmpty()) edit->setToolTip(help);
    bindText(edit, model, field, member);
    form->addRow(label, edit);
    return edit;
}

// The form layout sits directly on this widget, so hiding the widget takes all its rows along.
QWidget* sectionOf(QFormLayout* form) { return form->parentWidget(); }

// A part of the section shown for one provider, opened by its explanation.
QFormLayout* providerBlock(QFormLayout* form, const char* captionName, const QString& caption) {
    // The block is a widget with a nested form, added as one row across both columns. A single
    // setVisible on it shows or hides the caption and the fields together; callers reach it
    // through parentWidget() of the returned layout.
    auto* block = new QWidget(form->parentWidget());
    auto* rows = new QFormLayout(block);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addRow(secondaryText(captionName, caption, block));
    form->addRow(block);
    return rows;
}

}  // namespace

// context.model and context.context are dereferenced without a check, so both have to be set, and
// the configuration model has to outlive the pane because model_ is a reference. The app state
// model inside the context may be null; the server then counts as stopped.
PaymentsPane::PaymentsPane(const SettingsPaneContext& context, QWidget* parent)
    : QScrollArea(parent), context_(context), model_(*context.model) {
    const auto column = paneColumn(*this, "PaymentsPane");
    buildPaymentsSection(formSection(tr("Card Payments"), column));
    auto* provider = formSection(tr("Provider"), column);
    providerSection_ = sectionOf(provider);
    buildPointOfSale(provider);
    auto* pairing = formSection(tr("Kiosk Pairing"), column);
    pairingSection_ = sectionOf(pairing);
    buildPairing(pairing);
    finishPaneColumn(*this, column);

    watch_.setInterval(kPairingWatchInterval);
    connect(&watch_, &QTimer::timeout, this, &PaymentsPane::watchPairing);
    // Names are compared as text, so a field renamed elsewhere still compiles but no longer
    // refreshes its view. The payments switch and the provider share showSections because it ends
    // in showProvider.
    connect(&model_, &ConfigurationModel::fieldChanged, this, [this](const QString& name) {
        if (name == "featurePayments" || name == "paymentProvider") showSections();
        if (name == "tillwaveURL" || name == "tillwaveToken" || name == "tillwaveTmr") showCompleteness();
        if (name == "paymentsSimulated") showSimulator();
    });
    if (auto* state = context_.context->model) {
        connect(state, &AppStateModel::changed, this, [this](AppState::Property property) {
            if (property == AppState::Property::isRunning) showServerState();
        });
    }
    // Each view is set once here, as no signal has reported the initial values. The pane is not on
    // screen during construction, so isVisible() in showProvider is false and no token is
    // requested until paneShown.
    showPairingButton();
    showCompleteness();
    showSimulator();
    showSections();
}

void PaymentsPane::buildPaymentsSection(QFormLayout* form) {
    addSwitch(form, tr("Enable card payments"), "enablePaymentsSwitch", model_, "featurePayments", &Fields::featurePayments,
              tr("Kiosks collect card payment before an order prints. Set up the provider below."));
}

void PaymentsPane::buildPointOfSale(QFormLayout* form) {
    provider_ = new QComboBox(form->parentWidget());
    provider_->setObjectName("providerPicker");
    // The second argument is the stored value; the text is only for display. showProvider compares
    // with "vendrel", so the string has to match there.
    provider_->addItem(tr("ZEMA Vendrel (this computer)"), QStringLiteral("vendrel"));
    provider_->addItem(tr("Tillwave (card terminal)"), QStringLiteral("tillwave"));
    provider_->setToolTip(tr("Which backend drives the card reader. Kiosks don't change either way \u2014 they always "
                             "talk to Mevo."));
    bindChoiceData(provider_, model_, "paymentProvider", &Fields::paymentProvider);
    form->addRow(tr("Provider:"), provider_);

    auto* vendrel = providerBlock(form, "vendrelCaption",
                                  tr("Kiosks send \"payment ready\" to Mevo; Mevo hands the charge to ZEMA Vendrel on "
                                     "this computer, which drives the card reader at the kiosk. Paste the pairing token "
                                     "into Vendrel's settings so the two apps trust each other."));
    vendrelBlock_ = vendrel->parentWidget();
    auto* tokenRow = new QWidget(vendrelBlock_);
    auto* tokenLine = new QHBoxLayout(tokenRow);
    tokenLine->setContentsMargins(0, 0, 0, 0);
    token_ = new QLabel(tokenRow);
    token_->setObjectName("pairingTokenLabel");
    auto mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    token_->setFont(scaledFont(mono, 0.9));
    token_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    copy_ = new QPushButton(tr("Copy"), tokenRow);
    copy_->setObjectName("copyTokenButton");
    copy_->setEnabled(false);
    // A click loads the token again instead of copying the label, so what reaches the clipboard
    // has just been compared with the secret store.
    connect(copy_, &QPushButton::clicked, this, [this] { loadToken(true); });
    tokenLine->addWidget(token_, 1);
    tokenLine->addWidget(copy_);
    vendrel->addRow(tr("Pairing token:"), tokenRow);
    tokenError_ = toned("tokenError", tr("The pairing token could not be stored \u2014 see the log."), TextTone::red,
                        vendrelBlock_);
    tokenError_->hide();
    vendrel->addRow(tokenError_);

    auto* pos = providerBlock(form, "tillwaveCaption",
                              tr("Mevo sends the charge to Tillwave over the internet; Tillwave drives the card "
                                 "reader. Readers and account credentials are set up in the Tillwave console \u2014 no "
                                 "pairing."));
    pointOfSaleBlock_ = pos->parentWidget();
    addField(pos, tr("Endpoint URL:"), "tillwaveURLField", QStringLiteral("https://tillwave.example/v1/terminal.php"),
             model_, "tillwaveURL", &Fields::tillwaveURL);
    addField(pos, tr("Token:"), "tillwaveTokenField", tr("shared secret"), model_, "tillwaveToken", &Fields::tillwaveToken)
        ->setEchoMode(QLineEdit::Password);
    auto* company = new QComboBox(pointOfSaleBlock_);
    company->setObjectName("tillwaveCompanyPicker");
    // Text and stored value are given separately so that the test accounts can carry a translated
    // remark: the entry reading "AUTEST (test)" stores AUTEST.
    company->addItem(QStringLiteral("QRL"), QStringLiteral("QRL"));
    company->addItem(QStringLiteral("AU"), QStringLiteral("AU"));
    company->addItem(QStringLiteral("NZ"), QStringLiteral("NZ"));
    company->addItem(tr("AUTEST (test)"), QStringLiteral("AUTEST"));
    company->addItem(tr("NZTEST (test)"), QStringLiteral("NZTEST"));
    company->setToolTip(tr("Selects the Tillwave account. AUTEST and NZTEST charge a test account; nothing real is "
                           "charged."));
    bindChoiceData(company, model_, "tillwaveComp", &Fields::tillwaveComp);
    pos->addRow(tr("Company:"), company);
    addField(pos, tr("Location ID (cjlocid):"), "tillwaveLocationField", tr("e.g. NORTH"), model_, "tillwaveLocId",
             &Fields::tillwaveLocId);
    addField(pos, tr("Reader (tmr):"), "tillwaveReaderField", tr("reader id"), model_, "tillwaveTmr", &Fields::tillwaveTmr,
             tr("The card reader's id from the Tillwave console."));
    addField(pos, tr("Department:"), "tillwaveDepartmentField", QStringLiteral("PHOTO"), model_, "tillwaveDepartment",
             &Fields::tillwaveDepartment, tr("Sales department kiosk lines land under in QRL reporting."));
    incomplete_ = toned("tillwaveIncomplete", tr("Endpoint, token, and reader are required before kiosks can charge."),
                        TextTone::orange, pointOfSaleBlock_);
    pos->addRow(incomplete_);

    // Added to the section's form and not to a provider block, so the switch and its warning stay
    // in place whichever provider is chosen.
    addSwitch(form, tr("Simulator mode (no card hardware)"), "simulatorSwitch", model_, "paymentsSimulated",
              &Fields::paymentsSimulated, tr("For testing only \u2014 no card is ever charged."));
    simulatorWarning_ = new QWidget(form->parentWidget());
    simulatorWarning_->setObjectName("simulatorWarning");
    auto* warning = new QHBoxLayout(simulatorWarning_);
    warning->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(simulatorWarning_);
    // The icon is as tall as a line of the pane's font, so it keeps pace with larger text.
    const int side = fontMetrics().height();
    icon->setPixmap(symbolIcon("exclamationmark.triangle.fill").pixmap(side, side));
    warning->addWidget(icon);
    warning->addWidget(toned("simulatorWarningText",
                             tr("Simulator is ON \u2014 payments are not real. Turn this off before a live event."),
                             TextTone::orange, simulatorWarning_),
                       1);
    form->addRow(simulatorWarning_);
}

// Builds both faces of the section: the button with its server note, and the row with the code,
// the paired kiosks and the end button. Neither is chosen here; showPairingButton and pair()
// switch between them.
void PaymentsPane::buildPairing(QFormLayout* form) {
    auto* parent = form->parentWidget();
    form->addRow(secondaryText("pairingCaption",
                               tr("With Card Payments on, kiosks must hold this Mevo's access token. Skip the typing: "
                                  "tap Pair kiosks, then on each kiosk open Settings \u2192 PAIR WITH MEVO and enter the "
                                  "code below."),
                               parent));
    pair_ = new QPushButton(tr("Pair kiosks\u2026"), parent);
    pair_->setObjectName("pairKiosksButton");
    connect(pair_, &QPushButton::clicked, this, &PaymentsPane::pair);
    // A row of its own would stretch the button across the section.
    auto* pairRow = new QHBoxLayout;
    pairRow->addWidget(pair_);
    pairRow->addStretch(1);
    form->addRow(pairRow);
    serverNote_ = toned("pairingServerNote", tr("Start the server first \u2014 kiosks pair over the network."),
                        TextTone::orange, parent);
    form->addRow(serverNote_);

    codeRow_ = new QWidget(parent);
    codeRow_->setObjectName("pairingCodeRow");
    auto* row = new QHBoxLayout(codeRow_);
    row->setContentsMargins(0, 0, 0, 0);
    code_ = new QLabel(codeRow_);
    code_->setObjectName("pairingCode");
    // A fixed-pitch face at a scale of 2.2, with 6 pixels added between characters, keeps the code
    // easy to read while someone types it on a kiosk.
    auto big = scaledFont(QFontDatabase::systemFont(QFontDatabase::FixedFont), 2.2, QFont::Black);
    big.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    code_->setFont(big);
    code_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(code_);
    auto* captions = new QVBoxLayout;
    // The 10 is a literal for the caption only. Whether the window is still open is decided by
    // isOpen() in watchPairing.
    captions->addWidget(secondaryText("pairingOpenCaption", tr("Pairing open for %1 minutes").arg(10), codeRow_));
    paired_ = toned("pairedKiosks", QString(), TextTone::green, codeRow_);
    captions->addWidget(paired_);
    row->addLayout(captions);
    row->addStretch(1);
    auto* end = new QPushButton(tr("End pairing"), codeRow_);
    end->setObjectName("endPairingButton");
    connect(end, &QPushButton::clicked, this, &PaymentsPane::endPairing);
    row->addWidget(end);
    form->addRow(codeRow_);
}

void PaymentsPane::paneShown() { showSections(); }

// The provider blocks are updated even while their section is hidden, so the right one is already
// in place when payments are switched on.
void PaymentsPane::showSections() {
    const bool on = model_.fields().featurePayments;
    providerSection_->setVisible(on);
    pairingSection_->setVisible(on);
    showProvider();
}

void PaymentsPane::showProvider() {
    // The test is for one value only: an empty or unknown provider shows the Tillwave block just
    // as "tillwave" does.
    const bool vendrel = model_.fields().paymentProvider == "vendrel";
    vendrelBlock_->setVisible(vendrel);
    pointOfSaleBlock_->setVisible(!vendrel);
    // Each showing asks again, so a store that refused the token earlier gets another try.
    if (vendrel && model_.fields().featurePayments && isVisible()) loadToken(false);
}

// URL and reader are trimmed before the test, so a reader of two spaces counts as missing, while
// the token is taken exactly as typed. Company, location and department play no part. The result
// only drives the orange line; it does not hold back an edit.
void PaymentsPane::showCompleteness() {
    const auto& fields = model_.fields();
    const bool complete = !QString::fromStdString(fields.tillwaveURL).trimmed().isEmpty() && !fields.tillwaveToken.empty() &&
                          !QString::fromStdString(fields.tillwaveTmr).trimmed().isEmpty();
    incomplete_->setVisible(!complete);
}

void PaymentsPane::showSimulator() { simulatorWarning_->setVisible(model_.fields().paymentsSimulated); }

// Returns without touching the label or the error when a service or the task runner is missing.
// The work captures the two services by value and not the pane, so widgets are reached only from
// the two callbacks. An exception path and a refused store end alike, in showToken without a
// token.
void PaymentsPane::loadToken(bool thenCopy) {
    const auto& services = context_.context->services;
    if (!services.paymentProviders || !services.secrets || !context_.context->tasks) return;
    context_.context->tasks->runLatest(
        this, tokenGeneration_,
        [providers = services.paymentProviders, secrets = services.secrets]() -> std::optional<std::string> {
            // The token is obtained first and the store read back afterwards. If the store returns
            // the same text, the token goes on to showToken; a missing or different value becomes
            // nullopt and ends as the red error line.
            auto token = providers->vendrel().ensureVendrelToken();
            // A token only held for this run would be lost at the next start.
            if (secrets->keychainLoad(kVendrelTokenAccount) != token) return std::nullopt;
            return token;
        },
        [this, thenCopy](std::optional<std::string> token) { showToken(token, thenCopy); },
        [this](const QString&) { showToken(std::nullopt, false); });
}

// Sets the three widgets together so they cannot disagree: a token gives text, an active Copy
// button and no error, while nullopt gives a blank label, a disabled button and the error. Copying
// needs a token as well as thenCopy, so a failed reload leaves the clipboard as it was.
void PaymentsPane::showToken(const std::optional<std::string>& token, bool thenCopy) {
    tokenError_->setVisible(!token);
    copy_->setEnabled(token.has_value());
    token_->setText(token ? QString::fromStdString(*token) : QString());
    if (token && thenCopy && context_.context->desktop) {
        context_.context->desktop->copyToClipboard(QString::fromStdString(*token));
    }
}

void PaymentsPane::showServerState() {
    const auto* state = context_.context->model;
    const bool running = state && state->state().isRunning;
    pair_->setEnabled(running);
    // isHidden() reports the button's own state even before the pane is on screen, when
    // isVisible() would be false. While the code row is up the button is hidden, so a server that
    // stops then does not bring the note up beside the code.
    serverNote_->setVisible(!running && !pair_->isHidden());
}

// The button has to be shown before showServerState runs, because the server note depends on the
// button not being hidden. Stopping the timer first also makes this the single way out of the
// pairing view, for a manual end and an expired window alike.
void PaymentsPane::showPairingButton() {
    watch_.stop();
    codeRow_->hide();
    pair_->show();
    showServerState();
}

// Opening the window also yields the code, so there is nothing to show without the pairing service
// and the button simply stays. Names from an earlier window are cleared, or they would stand
// beside the new code until the first tick.
void PaymentsPane::pair() {
    const auto& pairing = context_.context->services.pairing;
    if (!pairing) return;
    code_->setText(QString::fromStdString(pairing->openWindow()));
    paired_->clear();
    paired_->hide();
    pair_->hide();
    serverNote_->hide();
    codeRow_->show();
    watch_.start();
}

// The view returns to the button even when there is no service to close a window on.
void PaymentsPane::endPairing() {
    if (const auto& pairing = context_.context->services.pairing) pairing->closeWindow();
    paired_->clear();
    showPairingButton();
}

// Runs on each tick of watch_. The line is rebuilt from the window's whole list, so names do not
// pile up: kiosks K1 and K2 give "Paired: K1, K2" on every tick, and an empty list hides the line.
// Openness is sampled first but acted on last, after the names are written.
void PaymentsPane::watchPairing() {
    const auto& pairing = context_.context->services.pairing;
    if (!pairing) return;
    const bool open = pairing->isOpen();
    QStringList ids;
    for (const auto& id : pairing->window().pairedKiosks) ids << QString::fromStdString(id);
    setPlainText(paired_, tr("Paired: %1").arg(ids.join(", ")));
    paired_->setVisible(!ids.isEmpty());
    // An expired window keeps its code until the next open, so openness is asked, not read.
    if (!open) showPairingButton();
}

}  // namespace mevo
