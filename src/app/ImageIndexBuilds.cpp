/*
 * Runs index builds one after another on a thread that starts on demand and ends when no request
 * waits. The waiting request, the running flag and the thread handle share one mutex, which is not
 * held during a build or a join.
 */
#include "app/ImageIndexBuilds.h"

#include "platform/ThreadName.h"
#include "services/images/ImageFolderWalk.h"
#include "services/images/ImageService.h"

namespace mevo {

ImageIndexBuilds::~ImageIndexBuilds() { join(); }

void ImageIndexBuilds::join() {
    std::thread thread;
    {
        std::lock_guard lock(mutex_);
        // Drops the waiting request without calling its done; a build in progress still finishes.
        next_.reset();
        thread = std::move(thread_);
    }
    if (thread.joinable()) thread.join();
}

void ImageIndexBuilds::request(std::shared_ptr<ImageService> images, Done done) {
    std::thread finished;
    {
        std::lock_guard lock(mutex_);
        // With A running, B and then C leave only C waiting, and B's done is never called.
        next_ = Request{std::move(images), std::move(done)};
        if (running_) return;
        running_ = true;
        finished = std::move(thread_);
        thread_ = std::thread([this] { run(); });
    }
    // Its loop had already ended, so this never waits on a walk.
    if (finished.joinable()) finished.join();
}

void ImageIndexBuilds::run() {
    nameThisThread("mevo-index");
    for (;;) {
        std::optional<Request> request;
        {
            std::lock_guard lock(mutex_);
            if (!next_) {
                // Cleared under the lock that saw no request, so a new one is either picked up
                // here or starts a thread.
                running_ = false;
                return;
            }
            request = std::exchange(next_, std::nullopt);
        }
        request->images->buildIndex();
        const std::size_t count = request->images->imageCount();
        const auto cache = request->images->cacheBase();
        const std::int64_t cacheBytes = directorySize(cache / "thumbnails") + directorySize(cache / "previews");
        if (request->done) request->done(count, cacheBytes);
    }
}

}  // namespace mevo
