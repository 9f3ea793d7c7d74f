#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mevo {

// What a kiosk posts at the end of a customer session (POST /sessions/summary). Its
// `screenFlow`, `packages` and `taps` are stored as JSON text in this same form, and the
// package summary reads `pluCode`, `name`, `quantity` and `unitPrice` back from it, so those
// keys are a storage format as well as a wire format.
struct SessionSummaryPayload {
    struct ScreenFlowEntry {
        std::string screen;
        std::string enteredAt;
        std::optional<std::int64_t> dwellMs;

        static ScreenFlowEntry fromJson(const nlohmann::json& json);
        nlohmann::json toJson() const;
        bool operator==(const ScreenFlowEntry&) const = default;
    };

    struct FeatureUsage {
        bool backgroundRemovalUsed = false;
        std::int64_t backgroundToggleCount = 0;
        bool overlayUsed = false;
        std::int64_t templateSwitchCount = 0;
        bool nudgeShown = false;
        bool nudgeAccepted = false;

        static FeatureUsage fromJson(const nlohmann::json& json);
        nlohmann::json toJson() const;
        bool operator==(const FeatureUsage&) const = default;
    };

    struct PackageEntry {
        std::string pluCode;
        std::string name;
        std::int64_t quantity = 0;
        double unitPrice = 0;
        std::optional<std::vector<std::string>> imageFilenames;

        static PackageEntry fromJson(const nlohmann::json& json);
        nlohmann::json toJson() const;
        bool operator==(const PackageEntry&) const = default;
    };

    struct TapEntry {
        std::string screen;
        std::string label;
        double x = 0;
        double y = 0;
        std::int64_t count = 0;

        static TapEntry fromJson(const nlohmann::json& json);
        nlohmann::json toJson() const;
        bool operator==(const TapEntry&) const = default;
    };

    struct EmailCaptureResult {
        std::string outcome;
        bool emailProvided = false;

        static EmailCaptureResult fromJson(const nlohmann::json& json);
        nlohmann::json toJson() const;
        bool operator==(const EmailCaptureResult&) const = default;
    };

    std::string sessionId;
    std::string kioskId;
    std::string code;
    std::string startedAt;
    std::string endedAt;
    std::string outcome;
    std::vector<ScreenFlowEntry> screenFlow;
    FeatureUsage featureUsage;
    std::vector<PackageEntry> packages;
    std::vector<TapEntry> taps;
    double totalSpend = 0;
    std::int64_t imageCount = 0;
    std::int64_t imagesViewed = 0;
    std::optional<EmailCaptureResult> emailCapture;  // absent when the step did not run

    static SessionSummaryPayload fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const SessionSummaryPayload&) const = default;
};

}  // namespace mevo
