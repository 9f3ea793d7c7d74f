#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "services/credentials/CredentialSet.h"

namespace mevo {

// A window of days in the year in which one credential set applies; the higher priority
// wins where windows overlap, the earlier schedule among equals. Months and days are not
// validated: they take part in the arithmetic as they are.
struct CredentialSchedule {
    std::string id;  // canonical upper-case UUID
    std::string credentialSetName;
    int startMonth = 1;
    int startDay = 1;
    int endMonth = 12;
    int endDay = 31;
    int priority = 0;
    bool recurring = true;
    std::optional<int> year;  // for a schedule that does not recur; absent or 0: every year

    // A schedule with a fresh random id.
    static CredentialSchedule create(std::string credentialSetName, int startMonth, int startDay, int endMonth,
                                     int endDay, int priority, bool recurring, std::optional<int> year = std::nullopt);

    // Whether the instant falls in the window, judged on the calendar of the given zone.
    bool contains(Clock::TimePoint time, const std::string& zoneId) const;
};

nlohmann::json toJson(const CredentialSchedule& schedule);
// None when a required key is missing or of the wrong kind.
std::optional<CredentialSchedule> credentialScheduleFromJson(const nlohmann::json& object);

// The schedules containing the instant, highest priority first, list order among equals.
std::vector<const CredentialSchedule*> rankedSchedules(const std::vector<CredentialSchedule>& schedules,
                                                       Clock::TimePoint time, const std::string& zoneId);

// The set the top-ranked schedule names; when it names no existing set, or no schedule
// contains the instant, the first set; none without sets. Lower-ranked schedules are not tried.
std::optional<CredentialSet> activeSetAmong(const std::vector<CredentialSet>& sets,
                                            const std::vector<CredentialSchedule>& schedules, Clock::TimePoint time,
                                            const std::string& zoneId);

}  // namespace mevo
