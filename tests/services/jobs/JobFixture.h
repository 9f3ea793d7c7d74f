/*
 * Gives job tests a throwaway home folder, a clock that stands at a fixed time and a job service
 * built over both. Tests derive from the fixture, fill the image index and write photos or
 * templates with the text helpers, then ask for a service.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "services/jobs/JobService.h"
#include "services/jobs/JobStampGenerator.h"
#include "state/AppSettings.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mevo::testing {

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string.
inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A temp home with the base and images folders where the defaults put them, and a job
// service over them (no database unless a test makes one).
class JobFixture : public ::testing::Test {
protected:
    // Each initializer uses members declared above it, so the order of the declarations below
    // matters.
    JobFixture()
        : base(home.path() / "Corvanta" / "ZEMA"),
          images(home.path() / "Corvanta" / "MAIN IMAGES FOLDER"),
          folders(JobFolders::under(base, images)),
          clock(std::make_shared<ManualClock>(localTime(2024, 6, 1, 14, 3, 27, 512))),
          stamps(clock),
          settings(AppSettings::open(home.paths())) {
        std::filesystem::create_directories(images);
    }

    // The lookup holds a pointer to the fixture and reads the index on each call. Photos can
    // therefore be added after the service is made, but the service must not outlive the fixture.
    std::unique_ptr<JobService> makeService(std::shared_ptr<DatabaseService> database = nullptr,
                                           std::shared_ptr<PhotoFileGuards> photoGuards = nullptr) {
        return std::make_unique<JobService>(
            folders, std::move(database),
            [this](const std::string& imageId) -> std::optional<std::string> {
                const auto found = imageIndex.find(imageId);
                if (found == imageIndex.end()) return std::nullopt;
                return found->second;
            },
            settings, stamps, std::move(photoGuards));
    }

    // Declared first and so destroyed last, after the settings and the other members that use its
    // path.
    TempHome home;
    std::filesystem::path base;
    std::filesystem::path images;
    JobFolders folders;
    std::shared_ptr<ManualClock> clock;
    JobStampGenerator stamps;
    std::shared_ptr<AppSettings> settings;
    std::map<std::string, std::string> imageIndex;
};

}  // namespace mevo::testing
