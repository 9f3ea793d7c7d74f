#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/MainLoop.h"
#include "platform/Unicode.h"
#include "platform/http/HttpClient.h"
#include "services/remoteprint/RemotePrintService.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "state/SecretStore.h"
#include "state/SettingsCatalogue.h"
#include "support/FakePickupService.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

namespace mevo::testing {

// A station code as staff type it, and the same code in every spelling a log could hold.
inline constexpr const char* kTypedStationCode = "qk01-2345 6789\u2013abcd efgh\u2212jkmn pq";
inline constexpr const char* kStationCode = "QK0123456789ABCDEFGHJKMNPQ";
inline const std::vector<std::string>& stationCodeSpellings() {
    static const std::vector<std::string> spellings = {kStationCode, "QK-0123-4567-89AB-CDEF-GHJK-MNPQ",
                                                       "qk0123456789abcdefghjkmnpq"};
    return spellings;
}
// The typed code as a form would carry it.
inline constexpr const char* kPercentEncodedTypedCode = "qk01%2D2345%206789%E2%80%93abcd%20efgh%E2%88%92jkmn%20pq";

// Real settings and secrets under a temp home, one HTTP client and the service over them,
// with short limits; the log is captured.
class RemotePrintFixture : public ::testing::Test {
protected:
    static RemotePrintTimeouts shortTimeouts() {
        RemotePrintTimeouts timeouts;
        timeouts.request = std::chrono::seconds(2);
        timeouts.download = std::chrono::seconds(2);
        timeouts.total = std::chrono::seconds(5);
        return timeouts;
    }

    std::unique_ptr<RemotePrintService> makeService(RemotePrintTimeouts timeouts = shortTimeouts()) {
        return std::make_unique<RemotePrintService>(client, appState, loop, settings, timeouts);
    }

    void setCode(const std::string& code) {
        ASSERT_TRUE(settings->setRemotePrintCode(code, AppSettings::kRemotePrintLocationCodeKey,
                                                 kRemotePrintStationCodeAccount));
    }
    void setBaseUrl(const std::string& url) {
        ASSERT_FALSE(settings->set(settings_catalogue::remotePrintBaseURL.key, url));
    }

    // Nothing the test logged holds the station code itself, in any letter case.
    void expectNoCodeInLog() const {
        const auto text = unicode::toLower(log.text());
        for (const auto& spelling : stationCodeSpellings()) {
            EXPECT_EQ(text.find(unicode::toLower(spelling)), std::string::npos) << spelling;
        }
        EXPECT_EQ(text.find(unicode::toLower(kPercentEncodedTypedCode)), std::string::npos);
    }

    LogCapture log;
    TempHome home;
    std::shared_ptr<AppSettings> settings = AppSettings::open(home.paths());
    std::shared_ptr<AppState> appState = std::make_shared<AppState>();
    MainLoop loop;
    std::shared_ptr<http::HttpClient> client = std::make_shared<http::HttpClient>();
};

}  // namespace mevo::testing
