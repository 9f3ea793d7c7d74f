/*
 * Shows a card for each reporting kiosk, with the last cart and the payments above them. Changes
 * of sessions and screenshots are gathered for a moment and then handled together by syncCards and
 * syncFrames; pictures go through the decoder and come back in showFrame. A regular tick renews
 * the ages, follows the settings and, while the pane is mirroring, marks the kiosks as watched and
 * reloads the payments. Mirroring begins in showEvent and ends in stopMirroring or the destructor,
 * which both clear the watched kiosks.
 */
#include "ui/operations/KioskMonitorView.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <utility>

#include "models/KioskCommand.h"
#include "models/KioskMonitorRules.h"
#include "platform/MainLoop.h"
#include "server/KioskCommandCenter.h"
#include "services/payments/PaymentCenter.h"
#include "services/payments/PaymentProviders.h"
#include "services/payments/SimulatedPaymentResult.h"
#include "services/payments/VendrelHandoff.h"
#include "state/AppSettings.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/ContentUnavailable.h"
#include "ui/common/DialogPresenter.h"
#include "ui/common/KioskCommands.h"
#include "ui/common/PaneTitle.h"
#include "ui/common/ScreenNames.h"
#include "ui/common/SettingsWriter.h"
#include "ui/operations/KioskCard.h"
#include "ui/operations/KioskCardGrid.h"
#include "ui/operations/KioskFrameDecoder.h"
#include "ui/operations/LastCartPanel.h"
#include "ui/operations/PaymentsPanel.h"
#include "ui/pane/PaneContext.h"

namespace mevo {

namespace {

using Property = AppState::Property;

constexpr const char* kAssignedDisplayKey = "assignedDisplayName";
// The two prefixes keep kiosks and cart photos apart in the one decoder, and showFrame tells them
// apart by them. A kiosk named "cart:0" still gets a key of its own, "kiosk:cart:0".
constexpr const char* kKioskFramePrefix = "kiosk:";
constexpr const char* kCartPhotoPrefix = "cart:";

// The clock's raw tick count. Stamps are compared only for equality, so the unit does not matter.
std::int64_t stampOf(Clock::TimePoint time) { return time.time_since_epoch().count(); }

// An empty string means that no display is assigned, whether the kiosk has no settings at all or
// just lacks this key.
QString assignedIn(const std::map<std::string, KioskSettings>& perKiosk, const std::string& kioskId) {
    const auto entry = perKiosk.find(kioskId);
    if (entry == perKiosk.end()) return {};
    const auto name = entry->second.find(kAssignedDisplayKey);
    return name == entry->second.end() ? QString() : QString::fromStdString(name->second);
}

// Frames are decoded a little wider than drawn and in steps, so resizing the window by a
// few pixels does not decode every kiosk's frame again.
int decodeWidth(int shownWidth) {
    constexpr int kStep = 160;
    // Clamped first, then rounded up to the next multiple of 160: a card 500 wide asks for 640,
    // and so does every width from 481 to 640. Both limits are multiples of the step themselves,
    // so rounding does not leave the range.
    const int wanted = std::clamp(shownWidth, 320, 1920);
    return (wanted + kStep - 1) / kStep * kStep;
}

// Wraps a panel with the page's side and top margins.
QWidget* padded(QWidget* panel, QWidget* parent) {
    // The box, not the panel, is what syncLastCart and tick hide through parentWidget(), so the
    // margins disappear together with the panel.
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(20, 16, 20, 0);
    layout->addWidget(panel);
    return box;
}

}  // namespace

// Model, tasks and settings writer are dereferenced here and must be present in the context. The
// dialogs stay a pointer that confirmRestart checks before use.
KioskMonitorView::KioskMonitorView(const PaneContext& context, QWidget* parent)
    : QScrollArea(parent),
      model_(*context.model),
      services_(context.services),
      tasks_(*context.tasks),
      settingsWriter_(*context.settingsWriter),
      dialogs_(context.dialogs) {
    setObjectName("KioskMonitorView");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // Always on: the grid's column count follows its width, and a bar that came and went
    // with the cards' height would reflow them under the pointer.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    decoder_ = new KioskFrameDecoder(tasks_, this);
    connect(decoder_, &KioskFrameDecoder::frameReady, this, &KioskMonitorView::showFrame);
    tick_.setObjectName("monitorTick");
    tick_.setInterval(kTickMs);
    connect(&tick_, &QTimer::timeout, this, &KioskMonitorView::tick);
    coalesce_.setObjectName("monitorCoalesce");
    coalesce_.setSingleShot(true);
    coalesce_.setInterval(kCoalesceMs);
    connect(&coalesce_, &QTimer::timeout, this, [this] {
        // Each flag is cleared before its work starts, so a change reported during the work is
        // noted for the next round. The cards come first, because syncFrames asks only for kiosks
        // whose card is built.
        if (std::exchange(sessionsDue_, false)) syncCards();
        if (std::exchange(framesDue_, false)) syncFrames();
    });
    connect(&model_, &AppStateModel::changed, this, &KioskMonitorView::onStateChanged);
    buildContent();
    // The model may already hold sessions, pictures and a cart from before this pane existed, and
    // no change signal will come for them. Everything is therefore filled in once by hand, after
    // the widgets exist.
    syncLastCart();
    syncCards();
    syncFrames();
    tick();
}

KioskMonitorView::~KioskMonitorView() {
    // A pane destroyed while shown gets no hide event: the kiosks still fall back to the slow rate.
    if (mirroring_) model_.post([](AppState& state) { state.clearWatchedKiosks(); });
}

QString KioskMonitorView::restartConfirmMessage(const QString& kioskId) {
    return QStringLiteral("\u201C") + kioskId + tr("\u201D will quit and relaunch (it comes back on its own in ") +
           tr("a few seconds). Any in-progress customer session is lost.");
}

int KioskMonitorView::gridColumns() const { return grid_->columns(); }

std::vector<std::string> KioskMonitorView::cardOrder() const { return grid_->order(); }

void KioskMonitorView::buildContent() {
    auto* content = new QWidget();
    content->setObjectName("monitorContent");
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* title = new QHBoxLayout();
    title->setContentsMargins(20, 20, 20, 0);
    title->addWidget(paneTitleLabel(tr("Kiosk Monitor"), content));
    title->addStretch(1);
    column->addLayout(title);

    lastCart_ = new LastCartPanel(content);
    auto* lastCartBox = padded(lastCart_, content);
    lastCartBox->setObjectName("lastCartBox");
    column->addWidget(lastCartBox);

    paymentsPanel_ = new PaymentsPanel(content);
    connect(paymentsPanel_, &PaymentsPanel::settleRequested, this, &KioskMonitorView::settlePayment);
    auto* paymentsBox = padded(paymentsPanel_, content);
    paymentsBox->setObjectName("paymentsBox");
    column->addWidget(paymentsBox);

    empty_ = new ContentUnavailable("rectangle.on.rectangle.slash", tr("No kiosks reporting yet"),
                                    tr("Kiosks appear here automatically once a customer starts a session."), content);
    empty_->setObjectName("noKiosks");
    empty_->setContentsMargins(0, 120, 0, 0);
    column->addWidget(empty_);

    // The grid calls back into buildCard when it needs a card, so a kiosk can be in the order
    // before it has one.
    grid_ = new KioskCardGrid(
        *this, [this](const std::string& id, QWidget* parent) { return buildCard(id, parent); }, content);
    // A picture that syncFrames passed over for want of a card is asked for as soon as the grid
    // reports new cards.
    connect(grid_, &KioskCardGrid::cardsBuilt, this, &KioskMonitorView::syncFrames);
    column->addWidget(grid_);
    column->addStretch(1);
    setWidget(content);
}

// Sessions and screenshots can change many times a second, so they only set a flag here. The last
// cart is handled at once, and other properties do not concern this pane.
void KioskMonitorView::onStateChanged(Property property) {
    switch (property) {
    case Property::kioskSessions: sessionsDue_ = true; break;
    case Property::kioskScreenshots: framesDue_ = true; break;
    case Property::lastCart: syncLastCart(); return;
    default: return;
    }
    // A running timer is left alone. Restarting it at each change would let a steady stream of
    // reports put off the update again and again.
    if (!coalesce_.isActive()) coalesce_.start();
}

// Measured with the model's clock, the same one that tick uses to stamp the watched kiosks.
double KioskMonitorView::secondsSince(Clock::TimePoint time) const {
    return std::chrono::duration<double>(model_.clock()->now() - time).count();
}

void KioskMonitorView::syncCards() {
    const auto& sessions = model_.state().kioskSessions;
    std::vector<std::string> ids;
    ids.reserve(sessions.size());
    for (const auto& [id, session] : sessions) ids.push_back(id);
    kiosk_monitor::sortKioskIds(ids);
    // The ids are sorted before the comparison, so the grid gets a new order only when a kiosk
    // came or went, not at each report.
    if (ids != grid_->order()) {
        // The grid returns the ids that dropped out. Their decoded pictures are released here, or
        // the decoder would keep them for kiosks that are gone.
        for (const auto& gone : grid_->setOrder(std::move(ids)))
            decoder_->forget(kKioskFramePrefix + QString::fromStdString(gone));
    }
    // Only built cards are told, and a card whose report is unchanged changes nothing.
    for (const auto& [id, card] : grid_->cards()) {
        const auto session = sessions.find(id);
        if (session == sessions.end()) continue;
        card->setSession(session->second);
        card->setAge(secondsSince(session->second.updatedAt));
    }
    grid_->place();
    // Of the placeholder and the grid, exactly one is visible.
    empty_->setVisible(grid_->order().empty());
    grid_->setVisible(!grid_->order().empty());
}

// A card may be built long after the last sync, so it is given here what the built cards have
// received already: screens, assigned display, session and age. Its picture follows through
// cardsBuilt.
KioskCard* KioskMonitorView::buildCard(const std::string& id, QWidget* parent) {
    auto* card = new KioskCard(QString::fromStdString(id), parent);
    connect(card, &KioskCard::returnToIdleRequested, this, [this](const QString& kioskId) {
        sendKioskCommand(tasks_, services_, KioskCommand{"returnToIdle", std::nullopt, std::nullopt},
                         kioskId.toStdString());
    });
    connect(card, &KioskCard::restartRequested, this, &KioskMonitorView::confirmRestart);
    connect(card, &KioskCard::displayChosen, this, &KioskMonitorView::assignDisplay);
    card->setScreens(availableScreens_);
    // The assignments are read from the settings only if no earlier call has done so; the copy
    // then serves the cards built later, and readAssignments replaces it when the settings change.
    if (!perKiosk_) perKiosk_ = perKioskSettings();
    card->setAssignedDisplay(assignedIn(*perKiosk_, id));
    const auto& sessions = model_.state().kioskSessions;
    if (const auto session = sessions.find(id); session != sessions.end()) {
        card->setSession(session->second);
        card->setAge(secondsSince(session->second.updatedAt));
    }
    return card;
}

void KioskMonitorView::syncFrames() {
    // Frames of kiosks without a built card wait until the card is built.
    const auto& screenshots = model_.state().kioskScreenshots;
    for (const auto& [id, card] : grid_->cards()) {
        const auto screenshot = screenshots.find(id);
        if (screenshot == screenshots.end() || !screenshot->second.data) continue;
        // Asks by width and leaves the height free. Calling this often is cheap, because the
        // decoder drops a request it already has an answer or a running job for.
        decoder_->request(kKioskFramePrefix + QString::fromStdString(id), screenshot->second.data,
                          stampOf(screenshot->second.updatedAt), {decodeWidth(card->screenWidth()), 0});
    }
}

// Runs for each decoded frame, and the key's prefix decides whether it belongs to the cart or to a
// kiosk's card.
void KioskMonitorView::showFrame(const QString& key) {
    if (key.startsWith(kCartPhotoPrefix)) {
        const auto& cart = model_.state().lastCart;
        if (!cart) return;
        std::vector<QImage> photos;
        // The same index may still hold a photo of the previous cart, which the stamp gives away.
        // A photo that could not be decoded counts as landed too and goes in as a null image, so
        // one bad photo does not hold back the others.
        for (std::size_t index = 0; index < cart->photos.size(); ++index) {
            const auto* frame = decoder_->frame(kCartPhotoPrefix + QString::number(index));
            // Shown once every photo of this cart is decoded, so the row does not jump.
            if (!frame || frame->stamp != stampOf(cart->capturedAt)) return;
            photos.push_back(frame->colour);
        }
        lastCart_->setPhotos(photos);
        return;
    }
    const auto& cards = grid_->cards();
    // What follows the prefix is the kiosk's id. By the time a decode lands the card may be gone,
    // and then the picture is dropped.
    const auto card = cards.find(key.mid(QString(kKioskFramePrefix).size()).toStdString());
    const auto* frame = decoder_->frame(key);
    if (card == cards.end() || !frame) return;
    card->second->setFrame(frame->colour, frame->grey);
}

void KioskMonitorView::syncLastCart() {
    const auto& cart = model_.state().lastCart;
    lastCart_->parentWidget()->setVisible(cart.has_value());
    if (!cart) return;
    // The capture time identifies a cart: one that is already shown is neither set nor decoded
    // again.
    if (cartShown_ == cart->capturedAt) return;
    cartShown_ = cart->capturedAt;
    lastCart_->setCart(*cart);
    lastCart_->setAge(secondsSince(cart->capturedAt));
    // Releases the photos a larger cart before this one left behind: after five photos and then
    // two, the keys with index 2, 3 and 4 are forgotten.
    for (std::size_t index = cart->photos.size(); index < cartPhotos_; ++index)
        decoder_->forget(kCartPhotoPrefix + QString::number(index));
    cartPhotos_ = cart->photos.size();
    for (std::size_t index = 0; index < cart->photos.size(); ++index) {
        // Here the height is fixed and the width is free, the reverse of the kiosk pictures, since
        // the tiles share one height.
        decoder_->request(kCartPhotoPrefix + QString::number(index), cart->photos[index], stampOf(cart->capturedAt),
                          {0, LastCartPanel::kTileHeight});
    }
}

void KioskMonitorView::tick() {
    const auto& state = model_.state();
    // Only the age moves on here; the rest of a card changes through syncCards.
    for (const auto& [id, card] : grid_->cards()) {
        if (const auto session = state.kioskSessions.find(id); session != state.kioskSessions.end())
            card->setAge(secondsSince(session->second.updatedAt));
    }
    if (state.lastCart) lastCart_->setAge(secondsSince(state.lastCart->capturedAt));
    readAssignments();

    // Missing settings count as payments switched off. The setting is read again at each tick, so
    // the panel follows it without a signal.
    const bool paymentsOn = services_.settings && services_.settings->featurePayments();
    paymentsPanel_->parentWidget()->setVisible(paymentsOn);
    if (paymentsOn) paymentsPanel_->setSimulated(services_.settings->paymentsSimulated());
    // From here on the work is meant for a pane that is open: without mirroring no kiosk is marked
    // and no payments are loaded.
    if (!mirroring_) return;
    std::vector<std::string> ids;
    for (const auto& [id, session] : state.kioskSessions) ids.push_back(id);
    // Ids and time are copied into the posted function, which works on the application's state and
    // uses nothing of the pane. Repeating this at each tick keeps the stamps fresh.
    model_.post([ids = std::move(ids), now = model_.clock()->now()](AppState& appState) {
        for (const auto& id : ids) appState.setWatchedKiosk(id, now);
    });
    if (paymentsOn) reloadPayments();
}

void KioskMonitorView::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    // Restoring a minimised window brings another show event although mirroring never stopped, so
    // it is not started twice.
    if (!mirroring_) startMirroring();
}

void KioskMonitorView::hideEvent(QHideEvent* event) {
    QScrollArea::hideEvent(event);
    // A minimised window hides its children spontaneously; the pane is still open then.
    if (!event->spontaneous()) stopMirroring();
}

void KioskMonitorView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The cards may have a new width now. As decodeWidth works in steps, a small change mostly
    // leads to the same request, which the decoder ignores.
    syncFrames();
}

void KioskMonitorView::startMirroring() {
    mirroring_ = true;
    availableScreens_.clear();
    // Read again each time mirroring starts, as screens may have been connected or removed while
    // the pane was closed.
    for (const QScreen* screen : QGuiApplication::screens()) availableScreens_ << displayName(screen);
    for (const auto& [id, card] : grid_->cards()) card->setScreens(availableScreens_);
    // Makes the tick() below read the assignments again from a store at any other revision, so
    // that cards with a new list of screens are given their chosen display once more.
    assignmentsRevision_ = 0;

    if (auto center = services_.commandCenter; center && services_.mainLoop && services_.appState) {
        // The kiosks as the state has them now (the model's copy may still be on its way),
        // then one after another, off the UI thread. A kiosk's pending relaunch, settings or
        // return to idle stays queued: the fast rate follows from the stamps anyway.
        tasks_.start([center = std::move(center), loop = services_.mainLoop, state = services_.appState] {
            // The state is read on the main loop, and the task waits for the list. That is why
            // state can be captured by reference.
            const auto ids = loop->call([&state] {
                std::vector<std::string> out;
                for (const auto& [id, session] : state->kioskSessions()) out.push_back(id);
                return out;
            });
            for (const auto& id : ids)
                center->sendUnlessOtherPending(KioskCommand{"mirrorFast", std::nullopt, std::nullopt}, id);
        });
    }
    // Called directly so that stamps and payments do not wait for the first interval. It needs
    // mirroring_ to be set already, or it would return before reaching them.
    tick();
    tick_.start();
}

void KioskMonitorView::stopMirroring() {
    // Lets a hide event without a start before it pass without effect.
    if (!mirroring_) return;
    mirroring_ = false;
    tick_.stop();
    paymentsGeneration_.next();  // a list still loading is not wanted any more
    model_.post([](AppState& state) { state.clearWatchedKiosks(); });
}

// Runs at each tick while payments are on, and once more after a payment has been settled. The
// local copy of the shared pointer keeps the service alive until the list has been read.
void KioskMonitorView::reloadPayments() {
    auto payments = services_.payments;
    if (!payments) return;
    tasks_.runLatest(
        this, paymentsGeneration_, [payments] { return payments->list(); },
        [this](std::vector<PaymentSession> list) {
            payments_ = std::move(list);
            paymentsPanel_->setPayments(payments_);
        });
}

void KioskMonitorView::settlePayment(const QString& ref, const QString& status) {
    auto providers = services_.paymentProviders;
    if (!providers) return;
    tasks_.run(
        this,
        [providers, ref = ref.toStdString(), status = status.toStdString()] {
            // The chosen status is turned into a result link and handed to the provider's own
            // callback handling, off the UI thread. The link needs a token, which is made sure of
            // first.
            auto& vendrel = providers->vendrel();
            return vendrel.handleVendrelCallback(simulatedPaymentResultLink(ref, status, vendrel.ensureVendrelToken()));
        },
        [this, ref](bool applied) {
            // A payment that was changed passes an empty notice. The list is loaded again either
            // way, so the panel shows what the service holds and not what was clicked.
            paymentsPanel_->showNotice(applied ? QString() : tr("Payment %1 was not changed").arg(ref));
            reloadPayments();
        });
}

void KioskMonitorView::confirmRestart(const QString& kioskId) {
    if (!dialogs_) return;
    // Holds the kiosk's id only while the question is open.
    pendingRestartKioskId_ = kioskId;
    const QString restart = tr("Restart %1").arg(kioskId);
    const MessageRequest request{QMessageBox::Warning,
                                 tr("Restart this kiosk?"),
                                 restartConfirmMessage(kioskId),
                                 {{restart, QMessageBox::DestructiveRole}, {tr("Cancel"), QMessageBox::RejectRole}}};
    // The answer is the text of the chosen button, which is why the label is made once and
    // compared below. Any other answer sends nothing.
    const QString answer = dialogs_->message(alertParent(this), request);
    pendingRestartKioskId_.reset();
    // Sent whatever becomes of the pane meanwhile: the task is not the pane's.
    if (answer == restart)
        sendKioskCommand(tasks_, services_, KioskCommand{"relaunch", std::nullopt, std::nullopt}, kioskId.toStdString());
}

void KioskMonitorView::assignDisplay(const QString& kioskId, const QString& name) {
    const auto& cards = grid_->cards();
    const auto card = cards.find(kioskId.toStdString());
    if (card == cards.end()) return;
    // Read before the write begins, so that the card can go back to it if saving fails.
    const QString previous = assignedIn(perKioskSettings(), kioskId.toStdString());
    // A counter and not a flag, because a second choice may be made before the first is saved.
    // readAssignments stays away until both have ended.
    ++assignmentsInFlight_;
    // The card can be removed while the write is on its way; the pointer then turns null.
    QPointer<KioskCard> target(card->second);
    settingsWriter_.saveReporting(
        this, tr("the kiosk's screen"),
        [id = kioskId.toStdString(), value = name.toStdString()](AppSettings& settings) {
            return !settings.updatePerKioskSettings(id, [&value](KioskSettings& entry) {
                // An empty name means no assignment, so the key is removed instead of being stored
                // with an empty value. To assignedIn both would look the same.
                if (value.empty()) {
                    entry.erase(kAssignedDisplayKey);
                } else {
                    entry[kAssignedDisplayKey] = value;
                }
            });
        },
        [this, target] {
            // Counted down before the card is looked at: if a removed card kept the count up,
            // readAssignments would not run again.
            --assignmentsInFlight_;
            if (target) target->showError(QString());
        },
        [this, target, previous](const QString& error) {
            --assignmentsInFlight_;
            if (!target) return;
            // The card already shows the new choice, which was not saved, so it is set back before
            // the error appears.
            target->setAssignedDisplay(previous);
            target->showError(error);
        });
}

// Returns a copy, and an empty map when there are no settings, so callers need no check of their
// own.
std::map<std::string, KioskSettings> KioskMonitorView::perKioskSettings() const {
    return services_.settings ? services_.settings->perKioskSettings() : std::map<std::string, KioskSettings>{};
}

void KioskMonitorView::readAssignments() {
    // The devices pane writes the same map: the cards follow it, but not while a write of
    // ours is on its way, whose value the store does not hold yet.
    if (assignmentsInFlight_ > 0 || !services_.settings) return;
    const auto revision = services_.settings->revision();
    // An unchanged revision ends the call here, which keeps the check at each tick cheap. After a
    // write of our own the revision differs, and the next tick reads the saved value back.
    if (revision == assignmentsRevision_) return;
    assignmentsRevision_ = revision;
    // Kept as well as shown, because buildCard takes the assignment of later cards from this copy.
    perKiosk_ = perKioskSettings();
    for (const auto& [id, card] : grid_->cards()) card->setAssignedDisplay(assignedIn(*perKiosk_, id));
}

}  // namespace mevo
