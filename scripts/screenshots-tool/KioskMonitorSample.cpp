/*
 * Prepares the kiosk monitor with three kiosks, their screens, a last cart and three card
 * payments. The live part goes into the application state and uses pictures painted and encoded in
 * memory. The payments go through the payment centre once the simulated mode is switched on, and
 * the pane is built after that. Kiosk ids, codes and amounts repeat across the two functions and
 * are meant to agree.
 */
#include "KioskMonitorSample.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "server/ServiceSet.h"
#include "services/payments/PaymentCenter.h"
#include "state/AppSettings.h"
#include "ui/operations/KioskMonitorView.h"
#include "ui/pane/PaneContext.h"

namespace mevo::screenshots {

namespace {

// A kiosk screen as a kiosk would upload it: a coloured page with a few blocks and a title.
ImageBytes kioskScreen(QColor background, const QString& title, QSize size = {1280, 800}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    // Sizes follow the picture height, so the title fits small cart photos as well: 80 pixels at a
    // height of 800, 40 at 400.
    font.setPixelSize(size.height() / 10);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, size.height() / 10, size.width(), size.height() / 6), Qt::AlignCenter, title);
    // Four tiles with gaps of a third of a tile fit the width. At 1280 a tile is 213 wide and the
    // step 284, so the last one runs from 958 to 1171.
    const int tile = size.width() / 6;
    for (int index = 0; index < 4; ++index) {
        // Each tile is lighter than the one before, with factors of 130, 145, 160 and 175 percent.
        painter.setBrush(background.lighter(130 + 15 * index));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRect(tile / 2 + index * (tile + tile / 3), size.height() / 2, tile, tile), 18, 18);
    }
    // Painting ends before the image is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes into the byte array above and must be open before the image is saved to
    // it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return makeImageBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// The record takes the code before the screen, the reverse of the parameter order here.
KioskSession session(const std::string& id, const std::string& screen, std::optional<std::string> code,
                     std::vector<KioskSessionItem> items, double total, Clock::TimePoint at) {
    return KioskSession{id, std::move(code), screen, std::move(items), total, at};
}

}  // namespace

void kioskMonitorSample(AppState& state) {
    // One clock reading for sessions, screens and cart keeps their ages consistent with each
    // other.
    const auto now = systemClock()->now();
    using std::chrono::seconds;
    // The totals match the items: two prints at 4.5 and one download at 12 make 21. Kiosk-3 last
    // reported seven minutes ago, which makes it the stale one.
    state.setKioskSessions({
        {"Kiosk-1", session("Kiosk-1", "checkout", "AB12", {{"Print 4x6", 2, 4.5}, {"Digital download", 1, 12}}, 21,
                            now - seconds(2))},
        {"Kiosk-2", session("Kiosk-2", "browse", "CD34", {}, 0, now - seconds(14))},
        {"Kiosk-3", session("Kiosk-3", "idle", std::nullopt, {}, 0, now - seconds(420))},
    });
    // Kiosk-3's picture is as old as its session, while the other two are current.
    state.setKioskScreenshots({
        {"Kiosk-1", KioskScreenshot{kioskScreen(QColor(30, 90, 160), "Checkout"), now}},
        {"Kiosk-2", KioskScreenshot{kioskScreen(QColor(40, 130, 80), "Your photos"), now}},
        {"Kiosk-3", KioskScreenshot{kioskScreen(QColor(150, 60, 120), "Touch to start"), now - seconds(420)}},
    });
    // Repeats the basket of Kiosk-1's session, so the cart and that kiosk's row show the same
    // items and total.
    LastCart cart;
    cart.kioskId = "Kiosk-1";
    cart.code = "AB12";
    cart.items = {{"Print 4x6", 2, 4.5}, {"Digital download", 1, 12}};
    cart.total = 21;
    // Landscape and portrait photos are mixed so that both shapes appear in the cart.
    cart.photos = {kioskScreen(QColor(200, 120, 40), "1", {600, 400}), kioskScreen(QColor(60, 140, 190), "2", {400, 600}),
                   kioskScreen(QColor(90, 160, 70), "3", {600, 400})};
    cart.capturedAt = now - seconds(75);
    state.setLastCart(cart);
}

std::unique_ptr<QWidget> kioskMonitorPane(DesktopShell& shell, QWidget*&) {
    const auto& services = *shell.context().services;
    (void)services.settings->set("featurePayments", true);
    (void)services.settings->set("paymentsSimulated", true);
    // Payments are created only in an empty centre, so opening the pane again does not add three
    // more.
    if (services.payments->list().empty()) {
        // Amounts are in hundredths: the 2100 created for Kiosk-1 below is its cart total of 21. A
        // payment is resolved only if its creation succeeded.
        const auto paid = services.payments->create("Kiosk-2", std::string("CD34"), 1850, 0, "usd");
        if (paid) services.payments->resolve(paid->ref, "paid", std::string("pi_simulated"), std::string("visa"),
                                             std::string("4242"), std::nullopt);
        // A declined payment carries a reason in place of card details. The one created after it
        // is left unresolved, so the list shows paid, declined and open.
        const auto declined = services.payments->create("Kiosk-3", std::nullopt, 900, 0, "usd");
        if (declined)
            services.payments->resolve(declined->ref, "declined", std::nullopt, std::nullopt, std::nullopt,
                                       std::string("Simulated by operator"));
        (void)services.payments->create("Kiosk-1", std::string("AB12"), 2100, 0, "usd");
    }
    return std::make_unique<KioskMonitorView>(PaneContext::from(shell.context()));
}

}  // namespace mevo::screenshots
