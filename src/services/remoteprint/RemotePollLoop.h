#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/SteadyClock.h"
#include "platform/http/CancelToken.h"
#include "services/remoteprint/RemotePrintService.h"

namespace mevo {

// One run of the poll loop: its thread, the token that ends its requests, and the wake-up
// that cuts its sleep short.
struct RemotePrintService::PollLoop {
    std::shared_ptr<http::CancelToken> cancel = std::make_shared<http::CancelToken>();
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;                               // guarded by mutex
    std::optional<SteadyClock::TimePoint> nextPollAt;    // guarded by mutex
    std::thread thread;
};

}  // namespace mevo
