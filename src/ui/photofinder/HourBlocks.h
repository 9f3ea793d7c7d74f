#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <vector>

#include "models/ImageRecords.h"

namespace mevo {

class LocaleDateFormatter;

// The hour under which a code group stands: the hour its first (earliest) photo was taken,
// as "9:00 AM" in the current locale, or "Unknown time" when that photo has no capture time
// in the internet date-time form. `order` is the hour of the day, 24 for an unknown time,
// so unknown sorts last.
struct GroupHour {
    std::string label;
    int order = 24;
    bool operator==(const GroupHour&) const = default;
};

inline constexpr const char* kUnknownTimeLabel = "Unknown time";

// `label` formats "h:00 a" in the local zone.
GroupHour groupHour(const ImageBrowseGroup& group, const LocaleDateFormatter& label);

// One heading of the day view and the groups under it (indexes into the scan's groups,
// in the scan's order).
struct HourBlock {
    QString label;
    std::vector<std::size_t> groups;
};

// The groups whose code holds `filter` (as typed, case ignored; empty keeps all), gathered
// by hour, hours earliest first and unknown last.
std::vector<HourBlock> hourBlocks(const std::vector<ImageBrowseGroup>& groups, const std::vector<GroupHour>& hours,
                                  const QString& filter);

}  // namespace mevo
