#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace mevo {

// The answer of a route that has nothing else to return (`recorded` 1), and of POST /events
// (the number of events taken).
struct EventResponse {
    bool success = true;
    std::int64_t recorded = 1;

    static EventResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const EventResponse&) const = default;
};

// Reply of POST /sessions/summary.
struct SessionSummaryAck {
    bool success = true;
    std::string sessionId;

    static SessionSummaryAck fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const SessionSummaryAck&) const = default;
};

}  // namespace mevo
