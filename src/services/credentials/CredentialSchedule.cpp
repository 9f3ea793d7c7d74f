/*
 * Decides which season schedule applies at a moment and so which credential set is active, and
 * converts schedules to and from JSON. activeSetAmong asks rankedSchedules for the schedules whose
 * window contains the time, highest priority first, and looks up the set the first of them names.
 * Windows are judged by calendar day in the given time zone, with both end days included. The
 * functions keep no state and work only on what they are passed.
 */
#include "services/credentials/CredentialSchedule.h"

#include <algorithm>
#include <cstdint>

#include "platform/CalendarDay.h"
#include "platform/Crypto.h"

namespace mevo {

// Gives the schedule a fresh random id and takes the other values as they are, without a range
// check.
CredentialSchedule CredentialSchedule::create(std::string credentialSetName, int startMonth, int startDay,
                                              int endMonth, int endDay, int priority, bool recurring,
                                              std::optional<int> year) {
    // The values are positional and several neighbours are integers, so a swapped pair would still
    // compile.
    return CredentialSchedule{randomUuid(), std::move(credentialSetName), startMonth, startDay, endMonth, endDay,
                              priority, recurring, year};
}

bool CredentialSchedule::contains(Clock::TimePoint time, const std::string& zoneId) const {
    const auto day = calendarDayIn(time, zoneId);
    // Without a calendar day for this zone the schedule counts as not applying.
    if (!day) return false;
    // The year matters only for a schedule that does not recur; a missing year or 0 matches any
    // year.
    if (!recurring && year && *year != 0 && *year != day->year) return false;
    // Wide enough that month and day values out of range cannot overflow.
    const long long start = startMonth * 100LL + startDay;
    // Month and day become one number that sorts like the calendar: 5 January is 105 and 20
    // December is 1220.
    const long long end = endMonth * 100LL + endDay;
    const long long today = day->month * 100LL + day->day;
    // Equal start and end make a window of one day. From 1220 to 105 the end is the smaller, so
    // the line below applies: 1231 and 103 are inside, 601 is not.
    if (end >= start) return start <= today && today <= end;
    return today >= start || today <= end;  // over the turn of the year
}

nlohmann::json toJson(const CredentialSchedule& schedule) {
    nlohmann::json object = {
        {"id", schedule.id},
        {"credentialSetName", schedule.credentialSetName},
        {"startMonth", schedule.startMonth},
        {"startDay", schedule.startDay},
        {"endMonth", schedule.endMonth},
        {"endDay", schedule.endDay},
        {"priority", schedule.priority},
        {"recurring", schedule.recurring},
    };
    // The key is left out when there is no year, because credentialScheduleFromJson rejects a
    // `year` that is present but not an integer, null included.
    if (schedule.year) object["year"] = *schedule.year;
    return object;
}

namespace {

// Gives none for a missing key, for a number stored as a fraction such as 3.0, and for a value
// beyond 32 bits such as 2147483648.
std::optional<int> integerAt(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    const auto value = found->get<long long>();
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

// All or nothing: one missing or mistyped field rejects the whole schedule, and only `year` may be
// absent. Months and days are not checked against the calendar.
std::optional<CredentialSchedule> credentialScheduleFromJson(const nlohmann::json& object) {
    if (!object.is_object()) return std::nullopt;
    const auto id = object.find("id");
    const auto name = object.find("credentialSetName");
    const auto recurring = object.find("recurring");
    if (id == object.end() || !id->is_string() || name == object.end() || !name->is_string() ||
        recurring == object.end() || !recurring->is_boolean()) {
        return std::nullopt;
    }
    const auto startMonth = integerAt(object, "startMonth");
    const auto startDay = integerAt(object, "startDay");
    const auto endMonth = integerAt(object, "endMonth");
    const auto endDay = integerAt(object, "endDay");
    const auto priority = integerAt(object, "priority");
    if (!startMonth || !startDay || !endMonth || !endDay || !priority) return std::nullopt;
    CredentialSchedule schedule{id->get<std::string>(), name->get<std::string>(), *startMonth, *startDay, *endMonth,
                                *endDay, *priority, recurring->get<bool>(), std::nullopt};
    if (object.contains("year")) {
        const auto year = integerAt(object, "year");
        if (!year) return std::nullopt;
        schedule.year = year;
    }
    return schedule;
}

// The pointers refer into `schedules`, so the result must not outlive that vector or a change to
// it.
std::vector<const CredentialSchedule*> rankedSchedules(const std::vector<CredentialSchedule>& schedules,
                                                       Clock::TimePoint time, const std::string& zoneId) {
    std::vector<const CredentialSchedule*> ranked;
    for (const auto& schedule : schedules) {
        if (schedule.contains(time, zoneId)) ranked.push_back(&schedule);
    }
    // A stable sort keeps equal priorities in list order: priorities 1, 5, 5 come out as second,
    // third, first, so the earlier of two equals wins.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const CredentialSchedule* a, const CredentialSchedule* b) { return a->priority > b->priority; });
    return ranked;
}

std::optional<CredentialSet> activeSetAmong(const std::vector<CredentialSet>& sets,
                                            const std::vector<CredentialSchedule>& schedules, Clock::TimePoint time,
                                            const std::string& zoneId) {
    // Also guards the front() at the end, which needs at least one set.
    if (sets.empty()) return std::nullopt;
    const auto ranked = rankedSchedules(schedules, time, zoneId);
    if (!ranked.empty()) {
        // Only the top schedule is tried. If no set bears its name, the first set is returned
        // rather than the set of the next schedule in rank.
        const auto named = std::find_if(sets.begin(), sets.end(), [&](const CredentialSet& set) {
            return set.name == ranked.front()->credentialSetName;
        });
        if (named != sets.end()) return *named;
    }
    return sets.front();
}

}  // namespace mevo
