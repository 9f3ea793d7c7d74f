#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "state/AppSettings.h"
#include "state/AppStateRecords.h"

namespace mevo {

// What the devices list is worked out from, each time it is drawn: the live sessions, the
// last-seen marks (seconds since 1 January 2001 UTC) and the per-kiosk overrides.
struct DeviceListInput {
    const std::map<std::string, KioskSession>& sessions;
    const std::map<std::string, double>& seen;
    const std::map<std::string, KioskSettings>& overrides;
    Clock::TimePoint now;
};

struct DeviceRow {
    std::string id;
    bool online = false;
    std::string subtitle;  // empty: no subtitle line

    bool operator==(const DeviceRow&) const = default;
};

// Every kiosk worth listing: online, seen within the retention window (a mark exactly that
// old is left out) or holding overrides of its own; ids in byte order ("Kiosk-10" before
// "Kiosk-2", capitals first).
std::vector<std::string> deviceListIds(const DeviceListInput& input);
// The list with each row's dot and subtitle.
std::vector<DeviceRow> deviceRows(const DeviceListInput& input);

// An offline kiosk with a mark shows its age; otherwise its count of overrides, if any.
std::string deviceSubtitle(const std::string& id, bool online, const DeviceListInput& input);

// "just now", "5m ago", "3h ago", "2d ago": whole units, cut down.
std::string ageText(Clock::TimePoint time, Clock::TimePoint now);
// "Last seen 2d ago", or "Last seen offline" without a mark.
std::string lastSeenText(const std::string& id, const std::map<std::string, double>& seen, Clock::TimePoint now);
// The header's name of a resolved "kioskMode": known modes by title, others as stored.
std::string kioskModeName(const std::string& mode);

}  // namespace mevo
