/*
 * Gives the catalog tests a temporary folder tree, a searchable log and clocks that move only when
 * told to. The service is built at the first catalog() call and then kept, so what it caches lasts
 * across the calls of one test. A test that needs other folders assigns service before that call.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "services/catalog/CatalogService.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mevo::testing {

// A catalog over "<temp home>/base" (Templates, Packages, Outputs, Graphics) and
// "<temp home>/kiosk", with its own log file and manual wall and steady clocks.
class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(home.path() / "logs"); }

    CatalogService& catalog() {
        if (!service) {
            service = std::make_unique<CatalogService>(CatalogFolders::under(base, kiosk), clock, steadyClock, &logger);
        }
        return *service;
    }

    // Writes `bytes` to `file`, making its folders.
    static void put(const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        // A failed ASSERT returns from put() only; the calling test carries on.
        ASSERT_FALSE(writeFileAtomically(file, bytes).has_value()) << file;
    }

    std::string logText() {
        // Brings lines still waiting in the logger into the file before it is read.
        logger.flush();
        const auto file = logger.currentFilePath();
        return file.empty() ? std::string() : readFile(file).value_or("");
    }

    int logCount(const std::string& fragment) {
        const std::string text = logText();
        int count = 0;
        // Moves on by one character, so overlapping matches count too: "aa" in "aaa" gives 2.
        for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++count;
        return count;
    }

    // The order of these members matters: the paths and the logger are built from home and clock,
    // and service, being last, is destroyed while the logger it points to still exists.
    TempHome home;
    std::filesystem::path base = home.path() / "base";
    std::filesystem::path kiosk = home.path() / "kiosk";
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<ManualSteadyClock> steadyClock = std::make_shared<ManualSteadyClock>();
    Logger logger{home.path() / "logs", clock, false};
    std::unique_ptr<CatalogService> service;
};

}  // namespace mevo::testing
