#pragma once

#include <QLabel>
#include <QWidget>
#include <atomic>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "support/LoopbackClient.h"
#include "ui/common/AppStateModel.h"
#include "ui/health/AlertSound.h"
#include "ui/support/DesktopFixture.h"

namespace mevo::testing {

// Counts the alerts instead of sounding them.
struct CountingSound final : AlertSound {
    void play() override { ++plays; }
    std::atomic<int> plays = 0;
};

// A kiosk's session report sent to the running server, as a kiosk sends it; true once it is
// answered 200 and the views' model holds it with the clock's time.
inline bool reportSession(DesktopFixture& desktop, const std::string& kioskId) {
    const auto body = nlohmann::json{{"kioskId", kioskId}, {"screen", "home"}, {"items", nlohmann::json::array()},
                                     {"total", 0}}
                          .dump();
    LoopbackClient client(desktop.port());
    client.send("POST /kiosksessions HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    const auto reply = ParsedReply::parse(client.readUntilClosed().value_or(""));
    if (!reply || reply->status != 200) return false;
    const auto at = desktop.clock().now();
    return processEventsUntil([&] {
        const auto& sessions = desktop.model().state().kioskSessions;
        const auto found = sessions.find(kioskId);
        return found != sessions.end() && found->second.updatedAt == at;
    });
}

inline bool serverRunning(DesktopFixture& desktop) {
    return processEventsUntil([&] { return desktop.model().state().isRunning; });
}

inline QString labelText(const QWidget& parent, const char* name) {
    const auto* label = parent.findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<none>");
}

}  // namespace mevo::testing
