#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "models/KioskSessionReport.h"
#include "platform/Clock.h"
#include "state/ImageBytes.h"

// The value records the app state holds. Plain values: copied into snapshots cheaply (images
// are shared, never copied).
namespace mevo {

// One answered HTTP request.
struct RequestLogEntry {
    std::string id;  // random v4 UUID; the row's identity
    Clock::TimePoint timestamp;
    std::string method;
    std::string path;  // without the query
    int statusCode = 0;

    bool operator==(const RequestLogEntry&) const = default;
};

// What the kiosk status reply takes from the app state, as one immutable snapshot.
struct StatusFigures {
    std::map<std::string, std::int64_t> printCountsByKiosk;
    std::int64_t printCountTotal = 0;
    std::optional<Clock::TimePoint> startTime;  // the listener's last ready
};

// One watched service's row.
struct ServiceStatus {
    std::string id;
    std::string displayName;
    std::string icon;  // a symbol name; the views map it to a theme icon
    bool isAlive = false;
    std::int64_t restartCount = 0;
    std::optional<std::string> lastError;
    std::optional<Clock::TimePoint> lastErrorTime;
    std::optional<Clock::TimePoint> lastActivityTime;
    std::optional<std::string> lastActivityLabel;
    bool restartable = false;

    bool operator==(const ServiceStatus&) const = default;
};

enum class HealthLevel { operational, degraded, systemError };

// The latest report of one kiosk, or a "connecting" placeholder.
struct KioskSession {
    std::string kioskId;
    std::optional<std::string> code;
    std::string screen;
    std::vector<KioskSessionItem> items;
    double total = 0;
    Clock::TimePoint updatedAt;

    bool operator==(const KioskSession&) const = default;
};

struct KioskScreenshot {
    ImageBytes data;  // exactly as the kiosk uploaded it
    Clock::TimePoint updatedAt;
};

// The cart most recently captured from a kiosk, for staff preparing the prints.
struct LastCart {
    std::string kioskId;
    std::optional<std::string> code;
    std::vector<KioskSessionItem> items;
    double total = 0;
    std::vector<ImageBytes> photos;
    Clock::TimePoint capturedAt;
};

}  // namespace mevo
