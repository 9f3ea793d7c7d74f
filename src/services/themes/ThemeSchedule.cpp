/*
 * Keeps the date schedule stored in the theme index and decides which theme applies at a given
 * moment. Each edit takes the operation lock, changes its own copy of the index and saves that
 * copy whole, so an exception before the save leaves the stored schedule as it was. The choice
 * runs from the covering entries to one winner, then to the fallback theme, and an actual change
 * is announced only after it has been saved.
 */
#include <algorithm>

#include "platform/Log.h"
#include "services/themes/ThemeNames.h"
#include "services/themes/ThemeService.h"

namespace mevo {
namespace {

// Both ends are inclusive instants for a one-off entry: an end of 24 Dec 00:00:00 still covers
// that second but not the next one.
bool covers(const ThemeScheduleEntry& entry, Clock::TimePoint now) {
    if (entry.recurringYearly) return themes::isWithinYearlyRange(now, entry.startDate, entry.endDate);
    return entry.startDate <= now && now <= entry.endDate;
}

// Equal dates pass. The check also applies to recurring entries, so a span over New Year needs its
// end dated in the following year, such as 20 Dec 2024 to 5 Jan 2025.
void requireOrderedDates(const ThemeScheduleEntry& entry) {
    if (entry.endDate < entry.startDate) {
        throw ThemeError::writeFailed("Schedule end date must be on or after start date.");
    }
}

bool isIndexed(const ThemeIndex& index, const std::string& name) {
    return std::any_of(index.themes.begin(), index.themes.end(),
                       [&](const ThemeEntry& theme) { return theme.name == name; });
}

}  // namespace

std::vector<ThemeScheduleEntry> ThemeService::scheduleEntries(const std::string& themeName) {
    const ThemeIndex index = currentIndex();
    std::vector<ThemeScheduleEntry> entries;
    std::copy_if(index.schedule.begin(), index.schedule.end(), std::back_inserter(entries),
                 [&](const ThemeScheduleEntry& entry) { return entry.themeName == themeName; });
    // Sorts the copy only. The stored order stays as it is, because it settles ties in
    // scheduledThemeNameLocked.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.startDate < b.startDate; });
    return entries;
}

void ThemeService::addScheduleEntry(const ThemeScheduleEntry& entry) {
    std::lock_guard lock(operationMutex_);
    ThemeIndex index = currentIndexLocked();
    if (!isIndexed(index, entry.themeName)) throw ThemeError::themeNotFound(entry.themeName);
    requireOrderedDates(entry);
    index.schedule.push_back(entry);
    saveIndexLocked(index);
}

void ThemeService::updateScheduleEntry(const ThemeScheduleEntry& entry) {
    std::lock_guard lock(operationMutex_);
    ThemeIndex index = currentIndexLocked();
    // The iterator points into the local copy, so the entry is replaced in place and keeps its
    // rank among entries with equal starts.
    const auto found = std::find_if(index.schedule.begin(), index.schedule.end(),
                                    [&](const ThemeScheduleEntry& existing) { return existing.id == entry.id; });
    if (found == index.schedule.end()) throw ThemeError::writeFailed("Schedule entry not found.");
    requireOrderedDates(entry);
    *found = entry;
    saveIndexLocked(index);
}

void ThemeService::removeScheduleEntry(const std::string& id) {
    std::lock_guard lock(operationMutex_);
    ThemeIndex index = currentIndexLocked();
    // An unknown id removes nothing and is no error; the index is saved either way.
    std::erase_if(index.schedule, [&](const ThemeScheduleEntry& entry) { return entry.id == id; });
    saveIndexLocked(index);
}

std::optional<std::string> ThemeService::scheduledThemeName(Clock::TimePoint now) {
    std::lock_guard lock(operationMutex_);
    return scheduledThemeNameLocked(currentIndexLocked(), now);
}

// The entry that started most recently wins; among equal starts, the earlier in the list.
std::optional<std::string> ThemeService::scheduledThemeNameLocked(const ThemeIndex& index, Clock::TimePoint now) const {
    const ThemeScheduleEntry* winner = nullptr;
    for (const auto& entry : index.schedule) {
        if (!covers(entry, now)) continue;
        // With entries starting 1 Dec and 10 Dec that both cover 15 Dec, the second replaces the
        // first. The strict comparison keeps the earlier one on a tie.
        if (!winner || entry.startDate > winner->startDate) winner = &entry;
    }
    if (!winner) return std::nullopt;
    return winner->themeName;
}

void ThemeService::applySchedule(Clock::TimePoint now) {
    // A unique_lock rather than a lock_guard, since announce releases it before calling the hook.
    OperationLock lock(operationMutex_);
    ThemeIndex index = currentIndexLocked();
    // A theme folder removed by hand leaves its entries behind; they must not stop the launch.
    ThemeIndex reachable = index;
    // Only the scratch copy is filtered, so the orphaned entries remain in the stored index.
    std::erase_if(reachable.schedule,
                  [&](const ThemeScheduleEntry& entry) { return !isIndexed(index, entry.themeName); });
    const auto scheduled = scheduledThemeNameLocked(reachable, now);
    const auto target = scheduled ? scheduled : index.fallbackTheme;
    // Without a target the active theme stays. When it is active already, returning here avoids a
    // needless save and hook call.
    if (!target || index.activeTheme == target) return;
    const Announcement announcement = setActiveThemeLocked(target);
    logInfo("THEMES schedule applied: activated '" + *target + "' " +
            (scheduled ? "based on current date." : "as fallback default theme."));
    announce(lock, announcement);
}

}  // namespace mevo
