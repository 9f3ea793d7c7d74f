#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "models/RemotePrintRoute.h"

namespace mevo {

// One row of the print-job table, as the job-history routes answer it.
struct JobRecord {
    std::string jobId;  // the job folder's name
    std::optional<std::string> orderId;  // absent until the job is linked to an order
    std::string code;
    std::string kioskId;  // "remote" for pickup-service jobs
    std::string source;   // "local" or "remote"
    std::string status;   // "created" for kiosk jobs, "processed" for remote ones
    std::string createdAt;
    std::optional<std::string> completedAt;
    std::optional<std::string> remoteRoute;  // as the pickup service gave it
    std::optional<std::string> remoteAccount;
    std::optional<std::string> remoteLocation;
    std::optional<std::string> remoteShipAddress;
    std::optional<std::string> remoteCustomerName;
    std::optional<std::string> remoteCustomerPhone;
    std::optional<std::string> remoteCustomerEmail;
    std::optional<std::string> remoteTable;

    // The route remoteRoute names (trimmed, any case); absent for anything else. Derived,
    // so never part of the JSON.
    std::optional<RemotePrintRoute> route() const { return RemotePrintRoute::parse(remoteRoute); }
    // Where a remote job goes: account and location joined with " · "; absent when neither.
    std::optional<std::string> destination() const;

    static JobRecord fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    // The same object with its keys in declaration order (`jobId` first): the job-history
    // routes answer that order.
    nlohmann::ordered_json toOrderedJson() const;
};

// The time of a stored "yyyy-MM-dd HH:mm:ss": the second of the pieces between spaces (empty
// pieces dropped), or the whole text when there are fewer than two.
std::string timeOfDayPart(std::string_view text);

// One line item of a job.
struct JobItemRecord {
    std::string packageId;
    std::string pluCode;
    std::string templatePath;
    std::string imagePath;
    std::int64_t quantity = 0;

    static JobItemRecord fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    nlohmann::ordered_json toOrderedJson() const;  // keys in declaration order
    bool operator==(const JobItemRecord&) const = default;
};

// A printed item of a photo code that staff may reprint: a job joined with one of its items.
// In-process only.
struct ReprintItem {
    std::string jobId;
    std::string packageId;
    std::string pluCode;
    std::string templatePath;
    std::string imagePath;
    bool operator==(const ReprintItem&) const = default;
};

}  // namespace mevo
