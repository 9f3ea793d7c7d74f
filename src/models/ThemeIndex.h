#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/WireRecord.h"
#include "platform/Clock.h"

// The records of "ThemeIndex.json" and of a bundle's "bundle.json". Instants are written
// "2026-10-01T04:00:00Z" and read only in that form; UUIDs are read in either case and
// written in upper case. A malformed instant or UUID fails the record with wire::ReadError.
namespace mevo {

struct ThemeEntry {
    std::string name;  // folder name under "Themes" and the theme's key everywhere
    std::string displayName;
    Clock::TimePoint createdAt;
    Clock::TimePoint modifiedAt;

    static ThemeEntry fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ThemeEntry&) const = default;
};

// A dated activation of a theme.
struct ThemeScheduleEntry {
    std::string id;  // upper-case UUID text
    std::string themeName;
    Clock::TimePoint startDate;
    Clock::TimePoint endDate;
    bool recurringYearly = false;

    static ThemeScheduleEntry fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ThemeScheduleEntry&) const = default;
};

// A default-constructed index is the empty one: version 1, no themes, nothing active.
struct ThemeIndex {
    std::int64_t schemaVersion = 1;
    std::vector<ThemeEntry> themes;
    std::optional<std::string> activeTheme;
    std::optional<std::string> fallbackTheme;
    std::vector<ThemeScheduleEntry> schedule;

    static const ThemeIndex& empty();

    static ThemeIndex fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ThemeIndex&) const = default;
};

struct ThemeBundleManifest {
    std::int64_t schemaVersion = 1;
    std::string themeName;
    std::string displayName;
    std::vector<std::string> contents;
    std::string sourceMevoVersion;
    std::string exportedAt;  // formatted by the exporter; carried as text
    std::vector<ThemeScheduleEntry> schedule;

    static ThemeBundleManifest fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
};

}  // namespace mevo
