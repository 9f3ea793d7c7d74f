/*
 * Shows the registration settings as if three servers had been found on the venue's network. A
 * fake discovery service answers browse and resolve calls from a fixed table, and the settings
 * window is given it before the registration pane opens. The function then pumps events until the
 * servers are listed and the connection check has finished, or five seconds have passed.
 */
#include "RegistrationSamples.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QToolButton>
#include <algorithm>
#include <array>

#include "SettingsSamples.h"
#include "platform/ServiceDiscovery.h"
#include "server/ServiceSet.h"
#include "state/AppSettings.h"
#include "ui/common/ViewContext.h"
#include "ui/settings/ConfigurationView.h"

namespace mevo::screenshots {

namespace {

struct SampleServer {
    const char* instance;
    const char* name;  // the TXT record's; empty: none
    const char* address;
    std::uint16_t port;
};

// The Front Desk address and port match the URL saved in the settings below, which makes it the
// server in use; change them together. The third entry has no name, so the pane has only its
// instance name to go by.
constexpr std::array kServers{
    SampleServer{"reg-pool", "Pool Bar", "192.168.1.31", 8090},
    SampleServer{"reg-frontdesk", "Front Desk", "192.168.1.20", 8090},
    SampleServer{"zema-reg-3f2a", "", "192.168.1.44", 8090},
};

// A venue network on which the sample servers are announced and resolved at once.
class SampleVenueNetwork final : public ServiceDiscovery {
public:
    std::unique_ptr<ServiceBrowser> browse(const std::string& type, ServiceBrowserEvents events) override {
        // The servers are announced from inside the call, before the caller has the browser object
        // in hand.
        for (const auto& server : kServers) events.added({2, 0, server.instance, type, "local"});
        return std::make_unique<ServiceBrowser>();
    }
    std::unique_ptr<ServiceResolver> resolve(const BrowsedService& service, ServiceResolverEvents events) override {
        // Answers for the entry whose instance name matches; a service not in the table gets no
        // event at all.
        for (const auto& server : kServers) {
            if (service.name != server.instance) continue;
            std::vector<std::pair<std::string, std::string>> txt;
            // Tests the first character: an empty name adds no TXT entry, instead of an entry with
            // an empty value.
            if (*server.name) txt.emplace_back("name", server.name);
            events.resolved({service.name + ".local", {server.address}, server.port, std::move(txt)});
        }
        return std::make_unique<ServiceResolver>();
    }
};

}  // namespace

std::unique_ptr<QWidget> registrationSettingsWithServers(DesktopShell& shell, QWidget*&) {
    auto& settings = *shell.context().services->settings;
    (void)settings.set("featureRegistrationLookup", true);
    (void)settings.setRegistrationMevoURL("http://192.168.1.20:8090");
    auto view = settingsWindowOn(shell, SettingsPane::appMode);
    auto* window = static_cast<ConfigurationView*>(view.get());
    // Has to come before the pane is selected, so that its search runs on the sample network and
    // not on the real one.
    window->setServiceDiscovery(std::make_shared<SampleVenueNetwork>());
    window->selectPane(SettingsPane::registration);
    // The servers reach the window through the main loop; the picture waits for them and for
    // the check, which this loopback-only sample answers at once.
    view->show();
    // Done when as many server rows are visible as the table has entries and the check button
    // exists and no longer reads as checking. Rows that exist but are hidden do not count.
    const auto settled = [&] {
        auto* check = view->findChild<QToolButton*>("reachabilityButton");
        const auto rows = view->findChildren<QWidget*>("foundServer");
        const auto shown = std::count_if(rows.begin(), rows.end(), [](QWidget* row) { return row->isVisible(); });
        return shown == static_cast<qsizetype>(kServers.size()) && check &&
               check->accessibleName() != QStringLiteral("Checking\u2026");
    };
    QElapsedTimer waited;
    waited.start();
    while (!settled() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return view;
}

}  // namespace mevo::screenshots
