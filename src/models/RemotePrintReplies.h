#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace mevo {

// Reply of GET /remoteprints/status.
struct RemotePrintStatusResponse {
    // The last handled order as the dashboard page shows it; a failure's message stays out.
    struct LastJob {
        std::string orderId;
        std::string delivery;  // the summary's route labels
        std::optional<std::string> account;
        std::optional<std::string> location;
        std::int64_t items = 0;
        std::string outcome;  // "Printing", "Printed" or "Failed"

        static LastJob fromJson(const nlohmann::json& json);
        nlohmann::json toJson() const;
        bool operator==(const LastJob&) const = default;
    };

    bool enabled = false;
    std::string status;
    std::int64_t jobsProcessed = 0;
    std::optional<std::string> lastPollTime;  // ISO 8601 UTC with "Z", to the second
    std::optional<std::string> lastError;
    std::optional<LastJob> lastJob;

    static RemotePrintStatusResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const RemotePrintStatusResponse&) const = default;
};

// Reply of the poll-now and reset routes.
struct RemotePrintTriggerResponse {
    bool success = false;
    std::string message;

    static RemotePrintTriggerResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const RemotePrintTriggerResponse&) const = default;
};

}  // namespace mevo
