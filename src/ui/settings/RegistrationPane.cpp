/*
 * Builds the registration settings pane and keeps it in step with two sources: the configuration
 * model, which holds the fields being edited, and the discovery model, which delivers copies of
 * what the network browse found. Changes in either arrive as signals and end in redraw methods
 * that read the current state afresh, so these can run in any order once buildLookup has made the
 * widgets. Browsing starts when the pane is shown and stops when it is hidden. A probe's result
 * goes into the discovery model and comes back through its snapshot as the icon on the check
 * button.
 */
#include "ui/settings/RegistrationPane.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <string>

#include "platform/ServiceDiscovery.h"
#include "services/registration/RegistrationBridge.h"
#include "state/AppSettings.h"
#include "state/ConfigurationSave.h"
#include "ui/common/PaneWidgets.h"
#include "ui/common/SettingsWriter.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"
#include "ui/settings/ConfigurationBindings.h"
#include "ui/settings/ProfileControls.h"
#include "ui/settings/RegistrationDiscoveryModel.h"
#include "ui/pane/PaneContext.h"

namespace mevo {

using Fields = ConfigurationModel::Fields;

namespace {

QIcon dot(TextTone tone, const QPalette& palette) {
    QPixmap pixmap(12, 12);
    // A new pixmap holds undefined pixels, so it is cleared before the circle is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toneColor(tone, palette));
    // Ten pixels wide from offset 1 in a 12-pixel square leaves a one-pixel margin, so the
    // smoothed edge is not cut off.
    painter.drawEllipse(1, 1, 10, 10);
    return QIcon(pixmap);
}

}  // namespace

// The context must carry a model that outlives the pane, because model_ is a reference to it.
// buildLookup runs before the signals are connected and before the first redraws, which use the
// widgets it creates without checking them.
RegistrationPane::RegistrationPane(const SettingsPaneContext& context, QWidget* parent)
    : QScrollArea(parent), context_(context), model_(*context.model) {
    const auto column = paneColumn(*this, "RegistrationPane");
    auto* top = new QWidget(column.content);
    auto* topForm = new QFormLayout(top);
    addSwitch(topForm, tr("Enable registration lookup"), "enableLookupSwitch", model_, "featureRegistrationLookup",
              &Fields::featureRegistrationLookup,
              tr("Let kiosks look up customers by name from Registration Mevo. Off hides the Registration tab."));
    column.column->addWidget(top);
    auto* lookup = titledSection(tr("Registration Lookup"), column.content);
    column.column->addWidget(lookup);
    buildLookup(lookup);
    finishPaneColumn(*this, column);

    // Without a main loop discovery_ stays null, and the methods that use it check for that; the
    // fields can still be edited.
    if (auto* loop = context_.context->services.mainLoop) {
        // A service discovery supplied by the context takes precedence; Avahi is the fallback.
        auto network = context_.serviceDiscovery ? context_.serviceDiscovery : avahiServiceDiscovery();
        discovery_ = new RegistrationDiscoveryModel(*loop, std::move(network), this);
        // One signal covers the found servers, the browsing state and the reachability answer, so
        // both displays are redrawn whichever of them changed.
        connect(discovery_, &RegistrationDiscoveryModel::changed, this, [this] {
            showServers();
            showReachability();
        });
    }
    connect(&model_, &ConfigurationModel::fieldChanged, this, [this](const QString& name) {
        // The address decides which found server reads "In use" and whether there is anything to
        // check, so both displays depend on it.
        if (name == "registrationMevoURL") {
            showServers();
            showReachability();
        }
        if (name == "featureRegistrationLookup" || name == "registrationRequireConfirm") showOverrideEnabled();
    });
    // The signals report later changes only, so the first state is drawn here.
    showServers();
    showReachability();
    showOverrideEnabled();
}

RegistrationPane::~RegistrationPane() = default;

void RegistrationPane::buildLookup(QWidget* section) {
    auto* form = new QFormLayout(section);
    form->addRow(secondaryText("registrationCaption",
                               tr("Let kiosks look a customer up from ZEMA Registration Mevo \u2014 by photo code or by "
                                  "name \u2014 confirm by phone, and pull their photos. Mevo proxies to Reg Mevo, so "
                                  "kiosks never see contact info."),
                               section));
    // The found servers get a container of their own, so showServers can empty and refill it
    // without disturbing the other form rows.
    servers_ = new QWidget(section);
    servers_->setObjectName("foundServers");
    serverRows_ = new QVBoxLayout(servers_);
    serverRows_->setContentsMargins(0, 0, 0, 0);
    form->addRow(servers_);

    auto* addressRow = new QWidget(section);
    auto* addressLine = new QHBoxLayout(addressRow);
    addressLine->setContentsMargins(0, 0, 0, 0);
    address_ = new QLineEdit(addressRow);
    address_->setObjectName("registrationURLField");
    address_->setAccessibleName(tr("Registration Mevo URL"));
    address_->setPlaceholderText(QStringLiteral("http://reg-mevo.local:8585"));
    // Measured in average characters of the current font, so the field grows with the text size.
    address_->setFixedWidth(fontMetrics().averageCharWidth() * 36);
    bindText(address_, model_, "registrationMevoURL", &Fields::registrationMevoURL);
    reachability_ = new QToolButton(addressRow);
    reachability_->setObjectName("reachabilityButton");
    reachability_->setAutoRaise(true);
    connect(reachability_, &QToolButton::clicked, this, &RegistrationPane::checkServer);
    addressLine->addWidget(address_);
    addressLine->addWidget(reachability_);
    addressLine->addStretch(1);
    form->addRow(tr("Registration Mevo URL:"), addressRow);
    // Shared by both ways useServer can fail. It stays hidden until one of them happens.
    useError_ = new QLabel(section);
    useError_->setObjectName("useServerError");
    useError_->setWordWrap(true);
    setTone(*useError_, TextTone::red);
    useError_->hide();
    form->addRow(useError_);

    // The doubled ampersand shows as one; a single one would mark a keyboard shortcut in a button
    // text.
    auto* autoSelect = addSwitch(form, tr("Auto-select prepurchased packages && add-ons"), "autoSelectSwitch", model_,
                                 "autoSelectPrepurchased", &Fields::autoSelectPrepurchased,
                                 tr("When a customer is found, add the packages they already bought to the cart "
                                    "automatically."));
    enableWhile(autoSelect, model_, "featureRegistrationLookup", &Fields::featureRegistrationLookup);
    auto* confirm = addSwitch(form, tr("Require identity confirmation (phone / email)"), "requireConfirmSwitch", model_,
                              "registrationRequireConfirm", &Fields::registrationRequireConfirm,
                              tr("On (default): after tapping their name, the customer confirms the last 4 of their "
                                 "phone or their email. Off: tapping a name goes straight to their photos."));
    enableWhile(confirm, model_, "featureRegistrationLookup", &Fields::featureRegistrationLookup);

    auto* overrideCode = new QLineEdit(section);
    overrideCode->setObjectName("overrideCodeField");
    overrideCode->setEchoMode(QLineEdit::Password);
    overrideCode->setPlaceholderText(tr("blank = off"));
    overrideCode->setFixedWidth(fontMetrics().averageCharWidth() * 16);
    overrideCode->setToolTip(tr("Optional staff-only code to skip identity confirmation. Staff type it on the confirm "
                                "screen prefixed with * (e.g. *1234) Blank disables it."));
    bindText(overrideCode, model_, "registrationOverrideCode", &Fields::registrationOverrideCode);
    // The field depends on two flags while enableWhile takes one, so it is kept here for
    // showOverrideEnabled to switch.
    overrideRow_ = overrideCode;
    form->addRow(tr("Staff override code:"), overrideCode);
}

// Each showing starts a fresh probe as well as the browse, so the icon does not rest on an answer
// from an earlier visit.
void RegistrationPane::paneShown() {
    if (discovery_) discovery_->startBrowsing();
    checkServer();
}

// Ends the browse alone; a probe already running still reports through showChecked.
void RegistrationPane::paneHidden() {
    if (discovery_) discovery_->stopBrowsing();
}

// Rebuilds the list from scratch on each call: one caption line when nothing is found, otherwise
// one line per server in the snapshot's order.
void RegistrationPane::showServers() {
    while (auto* item = serverRows_->takeAt(0)) {
        if (auto* widget = item->widget()) {
            // A click on "Use" can lead back here through the model's change signal while that
            // button's handler is still running. Deleting the row at once would destroy the button
            // and the address its handler holds, so the row is hidden now and deleted from the
            // event loop.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands over the layout item, which is separate from the widget and must be freed
        // here.
        delete item;
    }
    // The default snapshot has no servers and is not browsing, so a pane without discovery shows
    // the "none found" caption and no spinner.
    const auto snapshot = discovery_ ? discovery_->snapshot() : RegistrationDiscoveryModel::Snapshot{};
    if (snapshot.discovered.empty()) {
        auto* line = new QWidget(servers_);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        if (snapshot.isBrowsing) {
            auto* spinner = new QProgressBar(line);
            spinner->setObjectName("searchingSpinner");
            // An equal minimum and maximum of 0 turns the bar into a busy indicator with no
            // percentage.
            spinner->setRange(0, 0);
            spinner->setTextVisible(false);
            spinner->setFixedSize(40, 8);
            row->addWidget(spinner);
        }
        row->addWidget(secondaryText("noServersCaption",
                                     snapshot.isBrowsing ? tr("Searching the network for Registration Mevo\u2026")
                                                         : tr("No Registration Mevo found on the network yet."),
                                     line),
                       1);
        serverRows_->addWidget(line);
        return;
    }
    const int side = fontMetrics().height();
    for (const auto& server : snapshot.discovered) {
        auto* line = new QWidget(servers_);
        line->setObjectName("foundServer");
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        auto* icon = new QLabel(line);
        icon->setPixmap(symbolIcon("antenna.radiowaves.left.and.right").pixmap(side, side));
        row->addWidget(icon);
        auto* texts = new QVBoxLayout;
        auto* name = new QLabel(QString::fromStdString(server.name), line);
        name->setObjectName("serverName");
        // The name comes from the network, so it is shown as written; by default a label would
        // render text that looks like markup.
        name->setTextFormat(Qt::PlainText);
        texts->addWidget(name);
        auto* url = secondaryText("serverURL", QString::fromStdString(server.urlString), line);
        url->setWordWrap(false);  // an address broken after "http://" reads as two
        texts->addWidget(url);
        row->addLayout(texts);
        row->addStretch(1);
        // Compared with the address being edited, not the stored one, and character for character:
        // a typed address that differs only by a trailing slash still leaves "Use" on offer.
        if (model_.fields().registrationMevoURL != server.urlString) {
            auto* use = new QPushButton(tr("Use"), line);
            use->setObjectName("useServerButton");
            use->setAccessibleName(tr("Use %1").arg(QString::fromStdString(server.name)));
            // The address is captured by value because the snapshot is gone by the time of a
            // click.
            connect(use, &QPushButton::clicked, this, [this, address = server.urlString] { useServer(address); });
            row->addWidget(use);
        } else {
            row->addWidget(secondaryText("inUseCaption", tr("In use"), line));
        }
        serverRows_->addWidget(line);
    }
}

// Draws one of four states. A running check outranks the last answer, so the hourglass returns
// early; otherwise the answer is unknown, online or offline.
void RegistrationPane::showReachability() {
    reachability_->setEnabled(!configuration_save::trimmedSpacesAndTabs(model_.fields().registrationMevoURL).empty());
    if (checking_) {
        reachability_->setIcon(symbolIcon("hourglass"));
        reachability_->setAccessibleName(tr("Checking\u2026"));
        reachability_->setToolTip(tr("Checking\u2026"));
        return;
    }
    // An empty value means not yet known, which is different from false. Without a discovery the
    // answer counts as unknown.
    const auto online = discovery_ ? discovery_->snapshot().configuredOnline : std::nullopt;
    if (!online) {
        reachability_->setIcon(symbolIcon("arrow.clockwise"));
        reachability_->setAccessibleName(tr("Check"));
        reachability_->setToolTip(tr("Click to check whether Registration Mevo is reachable."));
    } else if (*online) {
        reachability_->setIcon(dot(TextTone::green, palette()));
        reachability_->setAccessibleName(tr("Online"));
        reachability_->setToolTip(tr("Registration Mevo is reachable. Click to re-check."));
    } else {
        reachability_->setIcon(dot(TextTone::red, palette()));
        reachability_->setAccessibleName(tr("Offline"));
        reachability_->setToolTip(tr("Registration Mevo did not respond. Click to re-check."));
    }
}

// With confirmation off there is nothing for the code to skip, and with lookup off there is no
// confirmation, so both flags must be on.
void RegistrationPane::showOverrideEnabled() {
    const auto& fields = model_.fields();
    overrideRow_->setEnabled(fields.featureRegistrationLookup && fields.registrationRequireConfirm);
}

void RegistrationPane::checkServer() {
    const auto& bridge = context_.context->services.registration;
    // Leaves before checking_ is set; otherwise no result would ever come to clear the hourglass.
    if (!bridge || !context_.context->tasks) return;
    checking_ = true;
    showReachability();
    // The work captures its own copy of the bridge pointer, so it does not read the pane's members
    // off the UI thread. When checks overlap, checks_ identifies the latest, and its success or
    // failure ends in showChecked.
    context_.context->tasks->runLatest(
        this, checks_, [bridge] { return bridge->probeStatus(); },
        [this](bool online) { showChecked(online); },
        // A probe that threw reached no server.
        [this](const QString&) { showChecked(false); });
}

// The flag is cleared first, or showReachability would draw the hourglass again.
// setConfiguredOnline only queues the answer to the main loop, so the snapshot read here can still
// hold the previous one; the changed signal redraws once the new one arrives.
void RegistrationPane::showChecked(bool online) {
    checking_ = false;
    if (discovery_) discovery_->setConfiguredOnline(online);
    showReachability();
}

// Puts the address in the model first, so the field and the list follow at once, then stores it.
// If storing fails the address stays in the field and the error label says why.
void RegistrationPane::useServer(const std::string& url) {
    model_.set("registrationMevoURL", &Fields::registrationMevoURL, url);
    useError_->hide();
    auto* writer = context_.context->settingsWriter;
    if (!writer) {
        useError_->setText(tr("The address could not be saved: the settings cannot be written here."));
        useError_->show();
        return;
    }
    // The probe waits for the save to succeed because it asks the stored address; started earlier,
    // it could test the previous server.
    writer->save(
        this, tr("the registration server address"),
        SettingsWriter::Setter([url](AppSettings& settings) { return settings.setRegistrationMevoURL(url); }),
        [this] { checkServer(); },
        [this](const QString& error) {
            useError_->setText(tr("The address could not be saved: %1").arg(error));
            useError_->show();
        });
}

}  // namespace mevo
