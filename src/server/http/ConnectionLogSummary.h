#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace mevo::http {

// Lines of one kind about connections ("connected", "request timeout"), so that a flood of
// sockets cannot fill the log: the first few per address in each window are written, the
// rest only counted and summarised in one line when the window ends. Past `maxAddresses`
// addresses with a window open, newcomers share one entry named `kOtherAddresses`.
// Not thread-safe.
class ConnectionLogSummary {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr const char* kOtherAddresses = "other addresses";

    ConnectionLogSummary(std::size_t linesPerWindow, Clock::duration window, std::size_t maxAddresses = 256);

    // True: write this event's own line; false: it is counted for its address's summary.
    bool take(const std::string& address, Clock::time_point now);

    struct Summary {
        std::string address;
        std::uint64_t count = 0;  // events left out
        bool operator==(const Summary&) const = default;
    };
    // The counts of the windows ended by `now` (of every window with `all`), each once;
    // windows that ended are forgotten.
    std::vector<Summary> takeSummaries(Clock::time_point now, bool all = false);
    // Whether some event is counted and not yet summarised.
    bool hasCounts() const;

private:
    struct Window {
        Clock::time_point end;
        std::size_t written = 0;
        std::uint64_t leftOut = 0;
    };

    const std::size_t linesPerWindow_;
    const Clock::duration window_;
    const std::size_t maxAddresses_;
    std::unordered_map<std::string, Window> windows_;
    std::vector<Summary> ended_;  // windows that ended with counts before the next summary
};

}  // namespace mevo::http
