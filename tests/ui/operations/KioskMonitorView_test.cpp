/*
 * Opens the kiosk monitor inside a desktop fixture with a running loopback server and checks both
 * directions of traffic. Reports, frames, polls and payments mostly enter as the HTTP requests a
 * kiosk would send, change the shared state or the services, and show up in the pane's cards and
 * panels. Clicks in the pane travel back as queued commands, stored settings or settled payments,
 * which the tests read through requests, services or the log. Little of this happens at once, so
 * most checks wait in processEventsUntil, and ages depend on a fixture clock that is moved by
 * hand.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <array>
#include <chrono>
#include <cstdio>
#include <regex>

#include <nlohmann/json.hpp>

#include "server/KioskCommandCenter.h"
#include "services/pairing/PairingCenter.h"
#include "services/payments/PaymentCenter.h"
#include "state/AppSettings.h"
#include "state/SecretStore.h"
#include "support/LogCapture.h"
#include "support/LoopbackClient.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/Badge.h"
#include "ui/common/ContentUnavailable.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/StatusDisc.h"
#include "ui/common/ToneColors.h"
#include "ui/operations/KioskCard.h"
#include "ui/operations/KioskMonitorView.h"
#include "ui/operations/LastCartPanel.h"
#include "ui/operations/MirroredScreen.h"
#include "ui/operations/PaymentsPanel.h"
#include "ui/pane/PaneContext.h"
#include "ui/support/DesktopFixture.h"
#include "ui/support/ScriptedDialogPresenter.h"

namespace mevo {
namespace kiosk_monitor_view_test {

using nlohmann::json;
using testing::processEventsUntil;
using namespace std::chrono_literals;

// Encoded picture bytes: a colour picture the kiosks could upload.
std::string colourPng(int width = 64, int height = 40) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(220, 40, 30));
    QPainter painter(&image);
    // The left half is blue and the right half red. Neither is grey, so a pixel from either side
    // can show whether the picture was greyed. At width 1 the blue half is empty and the picture
    // is plain red.
    painter.fillRect(QRect(0, 0, width / 2, height), QColor(20, 60, 230));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The CRC-32 that PNG chunks carry: it starts from all ones, takes the bits of each byte lowest
// first, and is inverted at the end.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the constant
        // is mixed in for set bits without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its numbers with the highest byte first, whatever the machine's own order: 40000 is
// 0x9C40 and becomes the bytes 00 00 9C 40.
std::string bigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// A few hundred bytes whose header declares a 40,000 x 40,000 picture (6.4 GB decoded).
std::string hugeDeclaredPng() {
    // Starting from a valid one-pixel picture keeps the signature and chunk layout right, so the
    // declared size is what gets changed.
    std::string png = colourPng(1, 1);
    // The header chunk follows the 8-byte signature: length, "IHDR", width, height, ...
    png.replace(16, 4, bigEndian(40000));
    // Width sits at offset 16, after 8 bytes of signature, 4 of length and 4 of type; height
    // follows at 20.
    png.replace(20, 4, bigEndian(40000));
    // The checksum covers the type and the 13 data bytes, 17 bytes from offset 12, and is stored
    // right after them at 29. Left as it was, it would no longer match, and the picture could be
    // refused for that and not for its size.
    png.replace(29, 4, bigEndian(crc32(png.substr(12, 17))));
    return png;
}

class KioskMonitorViewTest : public ::testing::Test {
protected:
    // A derived fixture passes its starting settings here, because the desktop is already built by
    // the time SetUp runs.
    explicit KioskMonitorViewTest(json settings = json::object()) : desktop(std::move(settings)) {}

    void SetUp() override {
        // The server starts with the core, after the fixture is built.
        ASSERT_TRUE(processEventsUntil([&] {
            // Until the server listens, the exchange may throw. That counts as "not yet", so the
            // wait goes on instead of failing the test.
            try {
                return call("GET", "/status").has_value();
            } catch (const std::exception&) {
                return false;
            }
        }));
    }

    const ServiceSet& services() { return *desktop.context().services; }

    std::optional<testing::ParsedReply> call(const std::string& method, const std::string& path, const std::string& body = "",
                                             const std::optional<std::string>& bearer = std::nullopt) {
        // The request is written out by hand. Content-Length comes from body.size(), so picture
        // bytes that include zeros are sent whole, and the last "\r\n" adds the blank line that
        // ends the headers.
        std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (bearer) request += "Authorization: Bearer " + *bearer + "\r\n";
        if (method == "POST") request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        return testing::exchange(desktop.port(), request + "\r\n" + body);
    }
    json callJson(const std::string& method, const std::string& path, const std::string& body = "",
                  const std::optional<std::string>& bearer = std::nullopt) {
        const auto reply = call(method, path, body, bearer);
        EXPECT_TRUE(reply) << path;
        // EXPECT_TRUE records a failure but does not leave the function, so a lacking reply needs
        // this return before it is dereferenced.
        if (!reply) return {};
        EXPECT_TRUE(reply->status == 200 || reply->status == 201) << path << " " << reply->status << " " << reply->body;
        // With exceptions turned off, a body that is not JSON yields a discarded value instead of
        // throwing.
        return json::parse(reply->body, nullptr, false);
    }

    // A kiosk's session report, as the kiosk sends it.
    void report(const std::string& kioskId, const std::string& screen = "browse", json items = json::array(),
                double total = 0, std::optional<std::string> code = std::nullopt) {
        json body{{"kioskId", kioskId}, {"screen", screen}, {"items", std::move(items)}, {"total", total}};
        // No code and an empty code are different reports: the field is left out for the first and
        // sent as "" for the second.
        if (code) body["code"] = *code;
        callJson("POST", "/kiosksessions", body.dump());
    }
    // The reply's mirror interval.
    std::int64_t uploadFrame(const std::string& kioskId, const std::string& bytes) {
        // A reply without the field gives -1, which cannot be mistaken for the fast 300 or the
        // slow 3000.
        return callJson("POST", "/kiosksessions/screenshot?kioskId=" + kioskId, bytes).value("mirrorIntervalMs", -1);
    }
    // The command a kiosk's poll receives now ("" for none).
    std::string poll(const std::string& kioskId) {
        // A poll takes the command with it: the next one gets "" unless something else was queued.
        // wait=0 asks for an answer at once, so an empty queue does not hold the test up.
        const auto answer = callJson("GET", "/kioskcommands?kioskId=" + kioskId + "&wait=0");
        return answer.contains("command") ? answer["command"].value("type", "") : "";
    }

    std::unique_ptr<KioskMonitorView> open() {
        // The context is a local copy whose presenter is swapped before the view is built, so
        // questions go to the scripted dialogs and no real message box blocks the test.
        PaneContext context = PaneContext::from(desktop.context());
        context.dialogs = &dialogs;
        auto view = std::make_unique<KioskMonitorView>(context);
        view->resize(1100, 900);
        view->show();
        return view;
    }
    static KioskCard* card(const KioskMonitorView& view, const std::string& kioskId) {
        // Finds built cards only. A kiosk that is listed but far outside the view gives nullptr,
        // just like an unknown one.
        for (auto* card : view.findChildren<KioskCard*>()) {
            if (card->kioskId() == QString::fromStdString(kioskId)) return card;
        }
        return nullptr;
    }
    // Compares the ids without regard to order. It reads cardOrder(), which also lists kiosks
    // whose cards are not built yet.
    static bool cardsFor(const KioskMonitorView& view, std::vector<std::string> ids) {
        std::sort(ids.begin(), ids.end());
        auto shown = view.cardOrder();
        std::sort(shown.begin(), shown.end());
        return shown == ids;
    }
    template <typename Widget = QLabel>
    static QString text(const QWidget& inside, const char* name) {
        const auto* widget = inside.findChild<Widget*>(name);
        // A missing widget gives a text no test expects, so the failure shows as a readable
        // mismatch and not as a crash.
        return widget ? widget->text() : QString("<none>");
    }
    static QStringList texts(const QWidget& inside, const char* name) {
        QStringList out;
        // All QLabels come before all ElidedLabels, so the order means something only when the
        // name is used by one kind.
        for (const auto* label : inside.findChildren<QLabel*>(name)) out << label->text();
        for (const auto* label : inside.findChildren<ElidedLabel*>(name)) out << label->text();
        return out;
    }

    // The visible labels inside `panel` whose text does not fit their width, by name and text.
    static QStringList clippedLabels(const QWidget& panel) {
        QStringList clipped;
        for (const auto* label : panel.findChildren<QLabel*>()) {
            // Hidden and empty labels have nothing to cut, and a wrapping label goes on to another
            // line, so a width check would report them wrongly.
            if (!label->isVisible() || label->text().isEmpty() || label->wordWrap()) continue;
            if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
                clipped << label->objectName() + "=" + label->text();
        }
        for (const auto* label : panel.findChildren<ElidedLabel*>()) {
            // An ElidedLabel shortens its own text, so a difference between what it shows and what
            // it holds is the sign of a cut.
            if (label->isVisible() && label->shownText() != label->text()) clipped << label->objectName() + "=" + label->text();
        }
        return clipped;
    }

    testing::DesktopFixture desktop;
    testing::ScriptedDialogPresenter dialogs;
};

TEST_F(KioskMonitorViewTest, OpeningAsksEveryReportingKioskForFastFramesUntilItCloses) {
    report("K1");
    report("K2");
    // Capture starts before the pane opens, so lines written while it opens cannot be missed.
    testing::LogCapture log;
    auto view = open();
    ASSERT_TRUE(log.waitFor("COMMAND queued for K1: mirrorFast"));
    ASSERT_TRUE(log.waitFor("COMMAND queued for K2: mirrorFast"));
    // The interval in an upload's reply depends on this state, so both kiosks must be in it before
    // the frames are sent.
    ASSERT_TRUE(processEventsUntil([&] { return desktop.model().state().watchedKiosks.size() == 2; }));
    EXPECT_EQ(uploadFrame("K1", colourPng()), 300);
    EXPECT_EQ(uploadFrame("K2", colourPng()), 300);
    EXPECT_EQ(view->availableScreens(), (QStringList{"DP-2", "HDMI-1"}));

    // Hiding is enough to count as closing: the watched kiosks are cleared while the view object
    // still exists.
    view->hide();
    ASSERT_TRUE(processEventsUntil([&] { return desktop.model().state().watchedKiosks.empty(); }));
    EXPECT_EQ(uploadFrame("K1", colourPng()), 3000);
    // One command per kiosk, and none added by the uploads or by closing.
    EXPECT_EQ(log.count("mirrorFast"), 2);
}

TEST_F(KioskMonitorViewTest, ACommandQueuedBeforeOpeningIsStillDelivered) {
    report("K1");
    report("K2");
    // This waits for K1 before the pane opens, so the pane's mirrorFast gives way to it. K2 has
    // nothing waiting and gets the mirrorFast.
    services().commandCenter->send(KioskCommand{"relaunch", std::nullopt, std::nullopt}, "K1");
    testing::LogCapture log;
    auto view = open();
    ASSERT_TRUE(log.waitFor("COMMAND queued for K2: mirrorFast"));
    ASSERT_TRUE(log.waitFor("COMMAND kept for K1: relaunch (mirrorFast not queued)"));
    EXPECT_EQ(poll("K1"), "relaunch");
    EXPECT_EQ(poll("K2"), "mirrorFast");
    // The kept kiosk still mirrors fast: its rate comes from the stamps.
    ASSERT_TRUE(processEventsUntil([&] { return desktop.model().state().watchedKiosks.count("K1") == 1; }));
    EXPECT_EQ(uploadFrame("K1", colourPng()), 300);
}

TEST_F(KioskMonitorViewTest, CardsGoByCodePointInOneColumnUpToTwoKiosks) {
    auto view = open();
    EXPECT_TRUE(view->findChild<ContentUnavailable*>("noKiosks")->isVisible());
    EXPECT_EQ(text(*view, "contentUnavailableTitle"), "No kiosks reporting yet");
    EXPECT_EQ(text(*view, "contentUnavailableDescription"),
              "Kiosks appear here automatically once a customer starts a session.");

    report("kiosk-10");
    report("kiosk-2");
    ASSERT_TRUE(processEventsUntil([&] { return cardsFor(*view, {"kiosk-10", "kiosk-2"}); }));
    EXPECT_EQ(view->gridColumns(), 1);
    EXPECT_FALSE(view->findChild<ContentUnavailable*>("noKiosks")->isVisible());
    report("Kiosk-3");
    ASSERT_TRUE(processEventsUntil([&] { return view->cardOrder().size() == 3; }));
    // Comparison is by character, not by number or without case: "K" comes before "k", and in
    // "kiosk-10" and "kiosk-2" the "1" comes before the "2".
    EXPECT_EQ(view->cardOrder(), (std::vector<std::string>{"Kiosk-3", "kiosk-10", "kiosk-2"}));
    // The third kiosk is what switches the grid from one column to two.
    EXPECT_EQ(view->gridColumns(), 2);
    // The grid places the cards at its next layout pass, which may still be queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Side by side, in that order, row by row.
    const auto* first = card(*view, "Kiosk-3");
    const auto* second = card(*view, "kiosk-10");
    const auto* third = card(*view, "kiosk-2");
    EXPECT_EQ(first->y(), second->y());
    EXPECT_LT(first->x(), second->x());
    // With two columns the third card starts the second row.
    EXPECT_GT(third->y(), first->y());
}

TEST_F(KioskMonitorViewTest, OnlyCardsNearTheViewAreBuiltAndTheyAreKeptAcrossReports) {
    constexpr int kKiosks = 300;
    // Sessions are stamped from the fixture's clock, the one ages are measured against, so the
    // cards do not start out stale.
    const auto now = desktop.clock().now();
    desktop.model().post([now](AppState& state) {
        std::map<std::string, KioskSession> sessions;
        for (int index = 0; index < kKiosks; ++index) {
            char id[16];
            // Padding to three digits makes code-point order match number order, so K000 is the
            // first card and K299 the last.
            std::snprintf(id, sizeof id, "K%03d", index);
            sessions[id] = KioskSession{id, std::nullopt, "browse", {}, 0, now};
        }
        state.setKioskSessions(std::move(sessions));
    });
    auto view = open();
    // Both conditions are needed: the order can list all the kiosks before the first card exists.
    ASSERT_TRUE(processEventsUntil([&] { return view->cardOrder().size() == kKiosks && card(*view, "K000"); }));
    const auto built = [&] { return view->findChildren<KioskCard*>().size(); };
    EXPECT_LT(built(), 40) << "a screen's worth and a screen either side, not all " << kKiosks;
    // A QPointer turns null when its card is deleted, so the checks below notice a card that was
    // rebuilt instead of updated.
    QPointer<KioskCard> first = card(*view, "K000");

    // A new report changes the built card in place.
    report("K000", "checkout");
    ASSERT_TRUE(processEventsUntil([&] { return first && text(*first, "kioskScreen") == "CHECKOUT"; }));
    EXPECT_EQ(card(*view, "K000"), first.data());
    EXPECT_EQ(card(*view, "K299"), nullptr) << "far below the view";

    // Scrolled to the end, the last cards are built; the first stay.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    ASSERT_TRUE(processEventsUntil([&] { return card(*view, "K299") != nullptr; }));
    // The jump to the end skips the middle, so those cards stay unbuilt and the count remains
    // below 300.
    EXPECT_LT(built(), static_cast<qsizetype>(kKiosks));
    EXPECT_EQ(card(*view, "K000"), first.data());
    const auto* last = card(*view, "K299");
    // The viewport's rectangle is moved into the coordinates of the scrolled widget, the same ones
    // the card is mapped to, so the two can be compared.
    const QRect shown(view->widget()->mapFrom(view->viewport(), QPoint(0, 0)), view->viewport()->size());
    EXPECT_TRUE(shown.intersects(QRect(last->mapTo(view->widget(), QPoint(0, 0)), last->size())))
        << "the last card sits where the scroll ends";
}

TEST_F(KioskMonitorViewTest, ACardDimsAndGreysOnlyPastTwoMinutes) {
    report("K1");
    uploadFrame("K1", colourPng());
    auto view = open();
    // A report alone gives a card with a placeholder, so the wait also covers the picture whose
    // pixels are examined below.
    ASSERT_TRUE(processEventsUntil([&] { return card(*view, "K1") && !card(*view, "K1")->findChild<MirroredScreen*>()->showsPlaceholder(); }));
    auto* shown = card(*view, "K1");
    const auto* screen = shown->findChild<MirroredScreen*>();
    const auto* dot = shown->findChild<StatusDisc*>("livenessDot");
    const QColor green = toneColor(TextTone::green, shown->palette());

    desktop.clock().advance(120s);
    // The age label turning to "2m" proves the card has caught up with the clock. Checked sooner,
    // the unchanged opacity would say nothing.
    ASSERT_TRUE(processEventsUntil([&] { return text(*shown, "kioskAge") == "2m"; }));
    EXPECT_DOUBLE_EQ(shown->opacity(), 1.0);
    EXPECT_EQ(dot->colour(), green);
    // The rightmost pixel lies in the red half, where red and blue differ clearly as long as the
    // picture keeps its colour.
    const QColor live = screen->image().pixelColor(screen->image().width() - 1, 0);
    EXPECT_NE(live.red(), live.blue());

    // One second more makes 121: at exactly 120 a card is still live, past it the card is stale.
    desktop.clock().advance(1s);
    ASSERT_TRUE(processEventsUntil([&] { return shown->isStale(); }));
    EXPECT_DOUBLE_EQ(shown->opacity(), 0.55);
    EXPECT_NE(dot->colour(), green);
    // One corner from each half, since the two colours could be treated differently. A grey pixel
    // has three equal channels.
    for (const QPoint at : {QPoint(0, 0), QPoint(screen->image().width() - 1, 0)}) {
        const QColor grey = screen->image().pixelColor(at);
        EXPECT_EQ(grey.red(), grey.green());
        EXPECT_EQ(grey.green(), grey.blue());
    }

    // A fresh report brings it back.
    report("K1");
    ASSERT_TRUE(processEventsUntil([&] { return !shown->isStale(); }));
    EXPECT_EQ(text(*shown, "kioskAge"), "live");
}

TEST_F(KioskMonitorViewTest, BytesThatAreNoPictureOrTooLargeShowThePlaceholder) {
    report("K1");
    auto view = open();
    ASSERT_TRUE(processEventsUntil([&] { return card(*view, "K1") != nullptr; }));
    const auto* screen = card(*view, "K1")->findChild<MirroredScreen*>();
    EXPECT_TRUE(screen->showsPlaceholder());
    EXPECT_EQ(text(*screen, "framePlaceholderText"), "Awaiting first frame");

    for (const auto& bad : {std::string("not an image"), hugeDeclaredPng()}) {
        // A good frame goes in first each time, so the placeholder seen afterwards was brought
        // back by the bad bytes and not left over.
        uploadFrame("K1", colourPng());
        ASSERT_TRUE(processEventsUntil([&] { return !screen->showsPlaceholder(); }));
        uploadFrame("K1", bad);
        ASSERT_TRUE(processEventsUntil([&] { return screen->showsPlaceholder(); })) << bad.size();
        EXPECT_TRUE(screen->findChild<QWidget*>("framePlaceholder")->isVisible());
    }
}

TEST_F(KioskMonitorViewTest, RestartAsksFirstAndSendsOneRelaunchOnlyWhenConfirmed) {
    report("K1");
    testing::LogCapture log;
    auto view = open();
    ASSERT_TRUE(processEventsUntil([&] { return card(*view, "K1") != nullptr; }));
    ASSERT_TRUE(log.waitFor("COMMAND queued for K1: mirrorFast"));
    // This poll empties K1's queue, so the polls further down see just what the buttons send.
    EXPECT_EQ(poll("K1"), "mirrorFast");

    std::optional<QString> pendingWhileOpen;
    // The dialog is answered inside click(), so the answer must be scripted beforehand. The
    // pending id exists only while the dialog is open, which is why a callback records it.
    dialogs.whileOpen([&] { pendingWhileOpen = view->pendingRestartKioskId(); }).answerButton("Restart K1");
    card(*view, "K1")->findChild<QPushButton*>("restartButton")->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const auto asked = dialogs.messages().front();
    EXPECT_EQ(asked.title, "Restart this kiosk?");
    EXPECT_EQ(asked.text, QStringLiteral("\u201CK1\u201D will quit and relaunch (it comes back on its own in a few seconds). "
                                         "Any in-progress customer session is lost."));
    ASSERT_EQ(asked.buttons.size(), 2u);
    EXPECT_EQ(asked.buttons[0].text, "Restart K1");
    EXPECT_EQ(asked.buttons[0].role, QMessageBox::DestructiveRole);
    EXPECT_EQ(asked.buttons[1].text, "Cancel");
    EXPECT_EQ(pendingWhileOpen, QString("K1"));
    EXPECT_EQ(view->pendingRestartKioskId(), std::nullopt);
    // The matching poll also removes the command, so the empty poll after it shows that a single
    // relaunch was queued.
    ASSERT_TRUE(processEventsUntil([&] { return poll("K1") == "relaunch"; }));
    EXPECT_EQ(poll("K1"), "");

    dialogs.answerButton("Cancel");
    card(*view, "K1")->findChild<QPushButton*>("restartButton")->click();
    EXPECT_EQ(dialogs.messages().size(), 2u);
    // That nothing is sent can be shown only by giving it time, so events are pumped for the full
    // limit before polling.
    processEventsUntil([] { return false; }, 300);
    EXPECT_EQ(poll("K1"), "");

    card(*view, "K1")->findChild<QPushButton*>("returnToIdleButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return poll("K1") == "returnToIdle"; }));
}

TEST_F(KioskMonitorViewTest, ChoosingAScreenStoresOnlyTheAssignment) {
    auto& settings = *services().settings;
    // These setters return something that is true on failure, hence ASSERT_FALSE. K2 starts with
    // an unrelated setting that must survive, and K3 with a screen that is not attached.
    ASSERT_FALSE(settings.updatePerKioskSettings("K2", [](KioskSettings& entry) { entry["idleTimeout"] = "90"; }));
    ASSERT_FALSE(settings.updatePerKioskSettings("K3", [](KioskSettings& entry) { entry["assignedDisplayName"] = "VGA-9"; }));
    for (const char* id : {"K1", "K2", "K3"}) report(id);
    auto view = open();
    ASSERT_TRUE(processEventsUntil([&] { return cardsFor(*view, {"K1", "K2", "K3"}); }));
    auto* picker = card(*view, "K1")->findChild<QComboBox*>("displayPicker");
    ASSERT_TRUE(card(*view, "K1")->findChild<QWidget*>("displayRow")->isVisible());
    // Two attached screens plus the entry for none, which carries an empty string as its data.
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->itemText(0), "No screen assigned");
    EXPECT_EQ(picker->itemData(0).toString(), "");
    EXPECT_EQ(picker->itemText(1), "DP-2");
    EXPECT_EQ(picker->itemText(2), "HDMI-1");
    EXPECT_EQ(picker->currentIndex(), 0);

    const auto choose = [](QComboBox* combo, int index) {
        // setCurrentIndex does not emit activated, which QComboBox keeps for a user's choice, so
        // the signal is sent by hand.
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    };
    choose(picker, 1);
    ASSERT_TRUE(processEventsUntil([&] { return settings.perKioskSettings().count("K1") == 1; }));
    EXPECT_EQ(settings.perKioskSettings().at("K1"), (KioskSettings{{"assignedDisplayName", "DP-2"}}));
    // A kiosk asking for its settings over HTTP gets the choice as well, so it has gone beyond the
    // picker.
    EXPECT_EQ(callJson("GET", "/kiosksettings?kioskId=K1")["settings"].value("assignedDisplayName", ""), "DP-2");
    choose(picker, 0);
    // The assignment was K1's sole setting, so clearing it removes the whole entry and leaves no
    // empty one behind.
    ASSERT_TRUE(processEventsUntil([&] { return settings.perKioskSettings().count("K1") == 0; }));

    auto* other = card(*view, "K2")->findChild<QComboBox*>("displayPicker");
    choose(other, 2);
    // Two settings now: the idle timeout from the start and the new assignment. Choosing none
    // takes away just the second.
    ASSERT_TRUE(processEventsUntil([&] { return settings.perKioskSettings().at("K2").size() == 2; }));
    choose(other, 0);
    ASSERT_TRUE(processEventsUntil([&] { return settings.perKioskSettings().at("K2").size() == 1; }));
    EXPECT_EQ(settings.perKioskSettings().at("K2"), (KioskSettings{{"idleTimeout", "90"}}));

    // A screen not attached now: nothing selected, nothing rewritten.
    EXPECT_EQ(card(*view, "K3")->findChild<QComboBox*>("displayPicker")->currentIndex(), -1);
    EXPECT_EQ(settings.perKioskSettings().at("K3"), (KioskSettings{{"assignedDisplayName", "VGA-9"}}));

    // A refused write puts the stored choice back and says so.
    desktop.settingsFile().setFailing(true);
    choose(picker, 2);
    ASSERT_TRUE(processEventsUntil([&] { return card(*view, "K1")->findChild<QLabel*>("cardError")->isVisible(); }));
    // K1 has no assignment stored at this point, so going back to the stored choice means index 0.
    EXPECT_EQ(picker->currentIndex(), 0);
    EXPECT_FALSE(text(*card(*view, "K1"), "cardError").isEmpty());
    desktop.settingsFile().setFailing(false);
}

TEST_F(KioskMonitorViewTest, TheCardShowsTheReportAsItCameAndOutsideTextLiterally) {
    report("K1", "browse");
    // Three at 4.50 make the line amount 13.50. The code is sent but empty, and the card hides its
    // label just as it does for none.
    report("K2", "checkout", json::array({{{"name", "Print 4x6"}, {"quantity", 3}, {"price", 4.5}}}), 13.5, "");
    report("<img src=x>", "home", json::array(), 0, "AB12");
    desktop.model().post([](AppState& state) {
        KioskSessionReport unnamed;
        unnamed.screen = "idle";
        state.updateKioskSession(unnamed);
    });
    auto view = open();
    ASSERT_TRUE(processEventsUntil([&] { return view->cardOrder().size() == 4; }));

    const auto& empty = *card(*view, "K1");
    EXPECT_TRUE(empty.findChild<QLabel*>("emptyCart")->isVisible());
    EXPECT_EQ(text(empty, "emptyCart"), QStringLiteral("\u2014 cart empty \u2014"));
    EXPECT_EQ(text(empty, "kioskTotal"), "$0.00");
    EXPECT_EQ(text(empty, "kioskScreen"), "BROWSE");

    const auto& lines = *card(*view, "K2");
    EXPECT_FALSE(lines.findChild<QLabel*>("emptyCart")->isVisible());
    EXPECT_EQ(texts(lines, "cartLineQuantity"), QStringList{QStringLiteral("3\u00D7")});
    EXPECT_EQ(texts(lines, "cartLineName"), QStringList{"Print 4x6"});
    EXPECT_EQ(texts(lines, "cartLineAmount"), QStringList{"13.50"});
    EXPECT_FALSE(lines.findChild<QLabel*>("kioskCode")->isVisible());

    const auto& markup = *card(*view, "<img src=x>");
    // An ElidedLabel paints its text as it is, never as markup.
    EXPECT_EQ(text<ElidedLabel>(markup, "kioskName"), "<img src=x>");
    EXPECT_EQ(text(markup, "kioskCode"), "CODE AB12");
    EXPECT_EQ(text<ElidedLabel>(*card(*view, ""), "kioskName"), "Unnamed kiosk");
}

TEST_F(KioskMonitorViewTest, AKioskIdCannotReverseItselfOrWidenTheCard) {
    // U+202E makes the text after it run right to left, so the name would be seen as
    // "photoexe.png".
    const std::string reversing = "photo\u202Egnp.exe";
    const std::string longId(1024, 'k');
    report(reversing);
    report(longId);
    auto view = open();
    // Cards are still found by the id as it was reported, override included; it is the shown name
    // that leaves the character out.
    ASSERT_TRUE(processEventsUntil([&] { return card(*view, longId) && card(*view, "photo\u202Egnp.exe"); }));
    const auto* reversed = card(*view, "photo\u202Egnp.exe")->findChild<ElidedLabel*>("kioskName");
    EXPECT_EQ(reversed->text(), "photognp.exe") << "the override is gone";
    const auto* longCard = card(*view, longId);
    const auto* longName = longCard->findChild<ElidedLabel*>("kioskName");
    EXPECT_EQ(longName->text().toStdString(), longId) << "the whole id is kept";
    EXPECT_EQ(longName->toolTip().toStdString(), longId);
    EXPECT_NE(longName->shownText().toStdString(), longId) << "and shown cut";
    // A label as wide as its 1024 characters would push the card past the viewport, so the name
    // has to give way.
    EXPECT_LE(longCard->geometry().right(), view->viewport()->width()) << "the card stays inside the pane";
}

TEST_F(KioskMonitorViewTest, TheLastCartShowsItsPhotosLinesAndTotal) {
    const auto photo = makeImageBytes([] {
        const auto bytes = colourPng(90, 60);
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }());
    const auto capture = [&](std::vector<ImageBytes> photos, std::vector<KioskSessionItem> items, double total,
                             std::chrono::seconds ago) {
        LastCart cart;
        cart.kioskId = "K1";
        cart.code = "AB12";
        cart.items = std::move(items);
        cart.total = total;
        cart.photos = std::move(photos);
        // Capture time is set back from the fixture's clock by a chosen amount, which makes the
        // ages exact.
        cart.capturedAt = desktop.clock().now() - ago;
        // The cart is captured by copy, because the posted change may run after this lambda has
        // returned.
        desktop.model().post([cart](AppState& state) { state.setLastCart(cart); });
    };
    auto view = open();
    EXPECT_FALSE(view->findChild<QWidget*>("lastCartBox")->isVisible());

    capture(std::vector<ImageBytes>(6, photo),
            {{"Print 4x6", 3, 2.5}, {"Free print", 1, 0}}, 7.5, 75s);
    auto* panel = view->findChild<LastCartPanel*>();
    ASSERT_TRUE(processEventsUntil([&] { return panel->tileCount() == 6; }));
    EXPECT_EQ(text(*panel, "lastCartTitle"), "Last Cart");
    EXPECT_EQ(text(*panel, "lastCartSubtitle"), "ready to grab");
    EXPECT_EQ(text<ElidedLabel>(*panel, "lastCartKiosk"), "K1");
    // 75 seconds show as "1m": whole minutes, with the rest cut off.
    EXPECT_EQ(text(*panel, "lastCartAge"), "1m");
    EXPECT_EQ(text(*panel, "lastCartCode"), "CODE AB12");
    EXPECT_EQ(texts(*panel, "cartLineQuantity"), (QStringList{QStringLiteral("3\u00D7"), QStringLiteral("1\u00D7")}));
    EXPECT_EQ(texts(*panel, "cartLineName"), (QStringList{"Print 4x6", "Free print"}));
    // Two lines but one amount: 3 x 2.50 gives 7.50, and the line priced at zero shows none.
    EXPECT_EQ(texts(*panel, "cartLineAmount"), QStringList{"7.50"});
    EXPECT_EQ(text(*panel, "lastCartTotal"), "$7.50");
    EXPECT_FALSE(panel->findChild<QWidget*>("noPhoto")->isVisible());
    // Filled after it was shown, every line still shows whole.
    EXPECT_TRUE(processEventsUntil([&] { return clippedLabels(*panel).isEmpty(); })) << clippedLabels(*panel).join(", ").toStdString();

    auto mixed = std::vector<ImageBytes>(6, photo);
    mixed[2] = makeImageBytes({'n', 'o', 'p', 'e'});
    capture(mixed, {}, 0, 3s);
    // Of six photos the third cannot be decoded. It is dropped and the other five stay, with no
    // empty tile in its place.
    ASSERT_TRUE(processEventsUntil([&] { return panel->tileCount() == 5; }));
    EXPECT_EQ(text(*panel, "lastCartAge"), "live");
    EXPECT_TRUE(panel->findChild<QLabel*>("noLineItems")->isVisible());
    EXPECT_EQ(text(*panel, "noLineItems"), QStringLiteral("\u2014 no line items reported \u2014"));
    EXPECT_EQ(text(*panel, "lastCartTotal"), "$0.00");

    // Each capture replaces the cart before it, so an empty one must also clear the five tiles.
    capture({}, {}, 0, 1s);
    ASSERT_TRUE(processEventsUntil([&] { return panel->findChild<QWidget*>("noPhoto")->isVisible(); }));
    EXPECT_EQ(panel->tileCount(), 0);
    EXPECT_EQ(text(*panel, "noPhotoText"), "No photo");
}

class KioskMonitorPaymentsTest : public KioskMonitorViewTest {
protected:
    // Both features are switched on before the services exist, so the payments panel is there when
    // the pane opens.
    KioskMonitorPaymentsTest() : KioskMonitorViewTest({{"featurePayments", true}, {"paymentsSimulated", true}}) {}

    // Opens the pairing window for a code and trades the code for the bearer token that the
    // payment requests carry. It returns "" if the reply holds no token.
    std::string pairKiosk() {
        const auto code = services().pairing->openWindow();
        return callJson("POST", "/pair", json{{"code", code}, {"kioskId", "K1"}}.dump()).value("token", "");
    }
    std::string startPayment(const std::string& token) {
        return callJson("POST", "/payments", json{{"kioskId", "K1"}, {"amount", 12.5}}.dump(), token).value("ref", "");
    }
    // Rows are matched by their "ref" property. Look a row up again after each wait instead of
    // keeping the pointer, as its buttons come and go with the status.
    static QWidget* row(const KioskMonitorView& view, const std::string& ref) {
        for (auto* row : view.findChildren<QWidget*>("paymentRow")) {
            if (row->property("ref").toString() == QString::fromStdString(ref)) return row;
        }
        return nullptr;
    }
    static QString badge(const QWidget* row) {
        // Takes a null row, so a wait can ask for the badge before the row exists.
        const auto* badge = row ? row->findChild<Badge*>("paymentStatus") : nullptr;
        return badge ? badge->content().text : QString();
    }
};

TEST_F(KioskMonitorPaymentsTest, SimulatedPaymentsAreSettledThroughTheResultHandler) {
    // With no token stored beforehand, the one loaded further down must have been made in the
    // course of this test.
    ASSERT_TRUE(services().secrets->keychainDelete(kVendrelTokenAccount));
    const auto bearer = pairKiosk();
    ASSERT_FALSE(bearer.empty());
    testing::LogCapture log;
    auto view = open();
    EXPECT_TRUE(view->findChild<QWidget*>("paymentsBox")->isVisible());
    EXPECT_TRUE(view->findChild<Badge*>("simulatorBadge")->isVisible());
    EXPECT_TRUE(view->findChild<QLabel*>("paymentsEmpty")->isVisible());

    const auto approved = startPayment(bearer);
    const auto declined = startPayment(bearer);
    // Both rows are awaited because the code below dereferences them directly.
    ASSERT_TRUE(processEventsUntil([&] { return row(*view, approved) && row(*view, declined); }));
    EXPECT_EQ(badge(row(*view, approved)), "PENDING");
    EXPECT_EQ(text(*row(*view, approved), "paymentAmount"), QStringLiteral("$12.50 \u00B7 K1"));

    row(*view, approved)->findChild<QPushButton*>("approveButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return badge(row(*view, approved)) == "PAID"; }));
    EXPECT_EQ(text(*row(*view, approved), "paymentLast4"), QStringLiteral("\u20264242"));
    // A settled payment cannot be settled again from the pane: both its buttons are gone.
    EXPECT_EQ(row(*view, approved)->findChild<QPushButton*>("approveButton"), nullptr);
    EXPECT_EQ(row(*view, approved)->findChild<QPushButton*>("declineButton"), nullptr);
    // The kiosk's own request must give the same result as the badge.
    EXPECT_EQ(callJson("GET", "/payments/" + approved, "", bearer).value("status", ""), "paid");
    EXPECT_TRUE(log.waitFor("PAYMENT " + approved + " \u2192 paid (\u20264242)"));
    const auto token = services().secrets->keychainLoad(kVendrelTokenAccount);
    ASSERT_TRUE(token);
    EXPECT_TRUE(std::regex_match(*token, std::regex("[0-9a-f]{32}"))) << *token;

    row(*view, declined)->findChild<QPushButton*>("declineButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return badge(row(*view, declined)) == "DECLINED"; }));
    EXPECT_EQ(text<ElidedLabel>(*row(*view, declined), "paymentMessage"), "Simulated by operator");
    EXPECT_FALSE(view->findChild<QLabel*>("paymentNotice")->isVisible());
    // The capture began before the pane opened, so this covers the log of both settlements: the
    // token must not appear there.
    EXPECT_EQ(log.text().find(*token), std::string::npos);

    const auto cancelled = startPayment(bearer);
    // Settled through the service with no click, so the badge can change only if the pane picks up
    // the new status itself.
    ASSERT_TRUE(services().payments->resolve(cancelled, "cancelled", std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    ASSERT_TRUE(processEventsUntil([&] { return badge(row(*view, cancelled)) == "CANCELLED"; }));
    // Settled payments stay in the list, whichever way they ended.
    EXPECT_EQ(view->payments().size(), 3u);
    EXPECT_EQ(row(*view, cancelled)->findChild<Badge*>("paymentStatus")->content().look.tone, TextTone::secondary);
}

TEST_F(KioskMonitorPaymentsTest, AnApproveThatComesTooLateSaysSoAndChangesNothing) {
    const auto bearer = pairKiosk();
    auto view = open();
    const auto ref = startPayment(bearer);
    // The row has to show PENDING first. No events are pumped between the settlement below and the
    // click, so the button pressed still belongs to the outdated row.
    ASSERT_TRUE(processEventsUntil([&] { return badge(row(*view, ref)) == "PENDING"; }));
    // Settled elsewhere between the last reload and the press.
    ASSERT_TRUE(services().payments->resolve(ref, "declined", std::nullopt, std::nullopt, std::nullopt, std::string("card")));
    row(*view, ref)->findChild<QPushButton*>("approveButton")->click();
    const QString line = QString("Payment %1 was not changed").arg(QString::fromStdString(ref));
    ASSERT_TRUE(processEventsUntil([&] { return text(*view, "paymentNotice") == line; }));
    EXPECT_TRUE(view->findChild<QLabel*>("paymentNotice")->isVisible());
    ASSERT_TRUE(processEventsUntil([&] { return badge(row(*view, ref)) == "DECLINED"; }));
    // The first result stands: the late approval does not overwrite the decline.
    EXPECT_EQ(services().payments->get(ref)->status, "declined");
}

TEST_F(KioskMonitorPaymentsTest, LivePaymentsAreTheCardReadersToSettle) {
    // Simulation is turned off before the payment is made and the pane opened, so both start out
    // in live mode.
    ASSERT_FALSE(services().settings->set("paymentsSimulated", false));
    const auto ref = *services().payments->create("K1", std::nullopt, 500, 0, "usd");
    auto view = open();
    ASSERT_TRUE(processEventsUntil([&] { return badge(row(*view, ref.ref)) == "PENDING"; }));
    // In live mode the operator gets no way to settle: even a pending row has no approve button.
    EXPECT_EQ(row(*view, ref.ref)->findChild<QPushButton*>("approveButton"), nullptr);
    EXPECT_FALSE(view->findChild<Badge*>("simulatorBadge")->isVisible());
    EXPECT_EQ(text(*view, "paymentsMode"), QStringLiteral("Live \u2014 charges go to Zema Vendrel"));

    // Switched off while open: the panel goes at the next tick.
    ASSERT_FALSE(services().settings->set("featurePayments", false));
    ASSERT_TRUE(processEventsUntil([&] { return !view->findChild<QWidget*>("paymentsBox")->isVisible(); }));
}

}  // namespace kiosk_monitor_view_test
}  // namespace mevo
