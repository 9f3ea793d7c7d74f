#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/RegistrationRecords.h"
#include "models/RegistrationServerRecords.h"
#include "platform/BackgroundExecutor.h"
#include "platform/Clock.h"

namespace mevo {

class AppSettings;
namespace http {
class HttpClient;
}  // namespace http

struct RegistrationBridgeOptions {
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(8);
    std::chrono::milliseconds probeTimeout = std::chrono::seconds(4);
    // A larger reply is a failed transfer.
    std::size_t replyCap = 8 * 1024 * 1024;
    // Lookups wait here, not on the request workers: one can take three slow requests.
    unsigned threads = 4;
    std::shared_ptr<const Clock> clock = systemClock();
};

// The client of the venue's registration server. It keeps no state between calls: the
// address is read from the settings at every call, nothing is cached or retried. Every
// operation blocks on the network (run them through post()), never throws, and answers its
// empty result on any failure; transfer failures are logged here, nothing else is.
class RegistrationBridge {
public:
    RegistrationBridge(std::shared_ptr<http::HttpClient> client, std::shared_ptr<AppSettings> settings,
                       RegistrationBridgeOptions options = {});
    ~RegistrationBridge();  // stop()
    RegistrationBridge(const RegistrationBridge&) = delete;
    RegistrationBridge& operator=(const RegistrationBridge&) = delete;

    std::optional<std::string> baseURL() const;
    // Today as "yyyy-MM-dd" on the local calendar.
    std::string todayKey() const;

    // Today's registrations the kiosk may pick, narrowed by what the guest typed.
    std::vector<RegSummary> listRegistrations(std::string_view query) const;
    // The registration released without any proof (staff override, confirmation off).
    VerifyResult registration(std::int64_t id) const;
    // The registration released when the guest proves it.
    VerifyResult verify(std::int64_t id, const std::optional<std::string>& last4,
                        const std::optional<std::string>& email) const;
    // Tells the server the guest moved on; the outcome is only logged.
    void advance(std::int64_t id) const;
    std::vector<PrepurchasedPackage> registrationByCode(std::string_view code) const;
    // Whether the configured server answers.
    bool probeStatus() const;

    // Runs `task` on the bridge's own workers and returns at once.
    void post(std::string name, std::function<void()> task);
    // At shutdown: queued lookups are dropped and no more are taken; never waits.
    void requestStop();
    // requestStop(), then waits for running lookups.
    void stop();

private:
    std::optional<std::string> get(const std::string& base, const std::string& path) const;
    std::optional<RegRecord> fetch(const std::string& base, std::int64_t id) const;
    VerifyResult release(const std::string& base, std::int64_t id, const std::optional<std::string>& code) const;
    std::vector<PrepurchasedPackage> packagesForRegistration(const std::string& base, std::int64_t id) const;

    std::shared_ptr<http::HttpClient> client_;
    std::shared_ptr<AppSettings> settings_;
    RegistrationBridgeOptions options_;
    BackgroundExecutor workers_;
};

}  // namespace mevo
