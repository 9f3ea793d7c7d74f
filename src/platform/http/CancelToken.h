#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace mevo::http {

// Ends the transfers it is handed to, from any thread. Once cancelled it stays so: a request
// made with it later fails at once.
class CancelToken {
public:
    CancelToken() = default;
    CancelToken(const CancelToken&) = delete;
    CancelToken& operator=(const CancelToken&) = delete;

    void cancel();
    bool cancelled() const;

    // For the client: `wake` runs once on cancel (at once when already cancelled) until
    // detached. Detaching waits for a wake that is running, so its target may go afterwards.
    std::uint64_t attach(std::function<void()> wake);
    void detach(std::uint64_t id);

private:
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, std::function<void()>> wakes_;
};

}  // namespace mevo::http
