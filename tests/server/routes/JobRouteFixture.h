#pragma once

// The real kiosk server with a job service and an image service over a temp home, for the
// job and order routes. The home holds "media/ZEMA" (the base folder with a template and two
// packages) and "media/Images" two levels down, so paths a kiosk sends with ".." still land
// inside the home.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/JobRecords.h"
#include "server/routes/RouteTestServer.h"
#include "services/images/ImageIdentity.h"
#include "services/images/ImageService.h"
#include "services/intake/JobIntake.h"
#include "services/jobs/JobService.h"
#include "services/jobs/JobStampGenerator.h"
#include "support/TestImages.h"

namespace mevo::testing {

inline std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFileText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Regular files below `folder`, relative to it, sorted.
inline std::vector<std::string> filesBelow(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), folder).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class JobRouteTest : public ::testing::Test {
protected:
    // `more` adds to (or replaces) the services once the job, image and intake ones stand.
    // `derivedImageRoom`: what the image service holds kiosk composites to (none: nothing).
    explicit JobRouteTest(std::function<void(RouteTestServer&)> more = nullptr,
                          std::function<ThemeStorage(RouteTestServer&)> derivedImageRoom = nullptr)
        : server({.workerThreads = 8, .extraRoutes = nullptr, .services = [more, derivedImageRoom](RouteTestServer& s) {
                      installServices(s, derivedImageRoom ? std::optional(derivedImageRoom(s)) : std::nullopt);
                      if (more) more(s);
                  }}) {
        writeFileText(templates() / "4x6.xml", kTemplate);
        writeFileText(base() / "Packages" / "4x6.xml", package("4x6", "PLU-46"));
        writeFileText(base() / "Packages" / "5x7.xml", package("5x7", "PLU-57"));
    }

    static constexpr const char* kTemplate =
        "<template><layout size=\"{1800, 1200}\"><layer zindex=\"1\" frame=\"{{0, 0}, {1800, 1200}}\"/>"
        "</layout></template>";

    static std::string package(const std::string& id, const std::string& plu) {
        return "<packages plucode=\"" + plu + "\"><package id=\"" + id + "\"><output name=\"" + id +
               "\"><template><filepath>4x6.xml</filepath></template></output></package></packages>";
    }

    static std::filesystem::path mediaOf(const RouteTestServer& s) { return s.home.path() / "media"; }

    static void installServices(RouteTestServer& s, std::optional<ThemeStorage> derivedImageRoom = std::nullopt) {
        const auto base = mediaOf(s) / "ZEMA";
        const auto imagesFolder = mediaOf(s) / "Images";
        std::filesystem::create_directories(imagesFolder);
        ImageServiceConfig config;
        config.imagesFolder = imagesFolder;
        config.cacheBase = base / ".cache";
        config.thumbnailMaxWidth = 160;
        config.watchFolder = false;
        config.derivedImageRoom = std::move(derivedImageRoom);
        auto images = std::make_shared<ImageService>(config, s.clock);
        s.context.images = images;
        s.context.jobs = std::make_shared<JobService>(
            JobFolders::under(base, imagesFolder), nullptr,
            [images](const std::string& id) -> std::optional<std::string> {
                const auto info = images->imageInfo(id);
                if (!info) return std::nullopt;
                return info->relativePath;
            },
            s.settings, JobStampGenerator::shared());
        s.context.intake = std::make_shared<JobIntake>(s.context.jobs, images, s.state, s.loop, s.context.background);
    }

    std::filesystem::path media() const { return mediaOf(server); }
    std::filesystem::path base() const { return media() / "ZEMA"; }
    std::filesystem::path imagesFolder() const { return media() / "Images"; }
    std::filesystem::path templates() const { return base() / "Templates"; }
    std::filesystem::path pending() const { return base() / "Jobs" / "Pending"; }

    // Writes a real JPEG below the images folder, indexes it and answers its image id.
    std::string addPhoto(const std::string& relativePath, int width = 240, int height = 160) {
        writeJpeg(imagesFolder() / relativePath, width, height);
        server.context.images->buildIndex();
        return imageId(relativePath);
    }

    // A job of the photo at `relativePath` (indexed by addPhoto) on the 4x6 template.
    JobRequest job(const std::string& relativePath, const std::string& kioskId = "K1") {
        JobRequest request;
        request.code = "ABC123";
        request.currentImage = {imageId(relativePath), relativePath};
        request.allImages = {request.currentImage};
        request.templatePath = "4x6.xml";
        request.packageId = "4x6";
        request.kioskId = kioskId;
        return request;
    }

    std::optional<ParsedReply> post(const std::string& path, const std::string& body) const {
        return server.send("POST " + path + " HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                           body);
    }

    std::vector<std::string> jobFolders() const {
        std::vector<std::string> names;
        std::error_code error;
        if (!std::filesystem::is_directory(pending(), error)) return names;
        for (const auto& entry : std::filesystem::directory_iterator(pending())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The last cart as the main loop holds it, once everything handed to the loop so far has run.
    std::optional<AppState::LastCart> lastCart() {
        return server.onLoop([state = server.state] { return state->lastCart(); });
    }

    RouteTestServer server;
};

}  // namespace mevo::testing
