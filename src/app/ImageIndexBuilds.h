#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace mevo {

class ImageService;

// Builds image indexes one at a time on a thread of its own ("mevo-index"): a build walks
// the whole images folder, so it never runs on the main loop. A build asked for while one
// runs follows it (only the latest request is kept), so server restarts never stack walks.
class ImageIndexBuilds {
public:
    // Called on the build thread with the image count and the thumbnail and preview cache's
    // size in bytes.
    using Done = std::function<void(std::size_t count, std::int64_t cacheBytes)>;

    ImageIndexBuilds() = default;
    ~ImageIndexBuilds();  // waits for the running build
    ImageIndexBuilds(const ImageIndexBuilds&) = delete;
    ImageIndexBuilds& operator=(const ImageIndexBuilds&) = delete;

    void request(std::shared_ptr<ImageService> images, Done done);
    void join();

private:
    struct Request {
        std::shared_ptr<ImageService> images;
        Done done;
    };
    void run();

    std::mutex mutex_;
    std::optional<Request> next_;
    bool running_ = false;
    std::thread thread_;
};

}  // namespace mevo
