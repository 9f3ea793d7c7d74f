#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/http/HttpClient.h"
#include "services/credentials/CredentialSet.h"
#include "services/database/DatabaseService.h"
#include "state/AppSettings.h"
#include "state/SecretStore.h"
#include "state/SettingsCatalogue.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

namespace mevo::testing {

inline constexpr const char* kTestKeyPassword = "0a1b2c3d";

// Settings and secrets in a throwaway home, a real kiosk.db, one loopback fake standing in
// for the outside service, and an active credential set.
class CloudFixture : public ::testing::Test {
public:
    CloudFixture()
        : secrets(SecretStore::inFile(home.path() / "secrets.json")),
          settings(AppSettings::open(home.paths(), systemClock(), secrets)),
          database(std::make_shared<DatabaseService>(home.paths())),
          client(std::make_shared<http::HttpClient>(loopbackOnly())) {
        setActiveSet("ACCT", "LOC1");
    }

    static http::HttpClientOptions loopbackOnly() {
        http::HttpClientOptions options;
        options.loopbackOnly = true;
        return options;
    }

    // One set, so it is the active one; an empty account leaves no set at all.
    void setActiveSet(const std::string& account, const std::string& location) {
        if (account.empty()) {
            settings->store().remove(settings_catalogue::credentialSets.key);
            return;
        }
        CredentialSet set;
        set.name = "Venue";
        set.rk7Account = account;
        set.rk7Location = location;
        settings->store().set(settings_catalogue::credentialSets.key,
                              nlohmann::json::array({toJson(set)}).dump());
    }

    LogCapture capture;
    TempHome home;
    std::shared_ptr<SecretStore> secrets;
    std::shared_ptr<AppSettings> settings;
    std::shared_ptr<DatabaseService> database;
    FakeHttpServer service;
    std::shared_ptr<http::HttpClient> client;
};

}  // namespace mevo::testing
