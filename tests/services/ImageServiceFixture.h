/*
 * Gives each image test its own temporary home, images folder, log and manual clock, and builds an
 * ImageService over them. SetUp() fixes the zone and locale first, because folder names and
 * capture days depend on them. A test then writes its images, calls makeService() and, where it
 * needs an index, buildIndex() on the result.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "services/images/ImageService.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace mevo::testing {

inline Clock::TimePoint utc(int year, int month, int day, int hour = 12, int minute = 0) {
    using namespace std::chrono;
    return Clock::TimePoint(sys_days(std::chrono::year(year) / month / day) + hours(hour) + minutes(minute));
}

// Polls `condition` every 20 ms for at most 10 s.
inline bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last look after the final sleep, so a change in the last 20 ms still counts.
    return condition();
}

// An image service over "<temp home>/images" with its own log file, in en_US and UTC, on a
// manual clock that says 1 June 2025, noon: today's folder is "06-01-2025".
class ImageServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        // ICU takes ownership of the zone. It keeps a default of its own, so setting TZ alone is
        // not enough.
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
        std::filesystem::create_directories(images);
        std::filesystem::create_directories(home.path() / "logs");  // the logger makes no folder
    }

    // adjust runs after the defaults, so it can override them. A second call destroys the earlier
    // service, and references to it become invalid.
    ImageService& makeService(std::function<void(ImageServiceConfig&)> adjust = {}) {
        ImageServiceConfig config;
        config.imagesFolder = images;
        config.cacheBase = home.path() / "base" / ".cache";
        if (adjust) adjust(config);
        // The old service goes before the new one is built, so the two do not work on the cache
        // folder and log at the same time.
        service.reset();
        service = std::make_unique<ImageService>(config, clock, &logger);
        return *service;
    }

    std::string logText() {
        logger.flush();
        const auto file = logger.currentFilePath();
        return file.empty() ? std::string() : readFile(file).value_or("");
    }

    static void setModificationTime(const std::filesystem::path& file, Clock::TimePoint time) {
        std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(time));
    }

    std::vector<std::string> resultNames(const ImageSearchResponse& response) {
        std::vector<std::string> names;
        for (const auto& image : response.results) names.push_back(image.filename);
        return names;
    }

    // Declared first because images and logger take their paths from it; logger also needs clock.
    TempHome home;
    std::filesystem::path images = home.path() / "images";
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(utc(2025, 6, 1));
    Logger logger{home.path() / "logs", clock, false};
    std::unique_ptr<ImageService> service;  // after the logger: it logs until destroyed
};

}  // namespace mevo::testing
