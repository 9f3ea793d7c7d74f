#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "models/Theme.h"
#include "models/ThemeIndex.h"
#include "platform/Clock.h"

// The small rules the theme store's operations share: theme names, asset file variants,
// yearly date ranges and the default theme of a folder of screen artwork.
namespace mevo::themes {

inline constexpr std::size_t kMaxThemeNameLength = 64;

// Whether `name` may name a theme: no control character anywhere (a tab included); with
// surrounding spaces removed, 1 to 64 of A-Z, a-z, 0-9, "-" and "_". The name itself is
// then used unchanged, spaces included.
bool isValidThemeName(std::string_view name);
// Throws ThemeError::invalidName carrying `name` unchanged.
void validateThemeName(const std::string& name);

// Any text as a theme name: every user-perceived character but an ASCII letter, digit, "-"
// or "_" becomes "-", runs of "-" become one, "-" leaves both ends, 64 characters are kept.
// May be empty.
std::string sanitizeThemeName(std::string_view text);

// "<base>-2", "<base>-3", ...: the first that no indexed theme has. Never the base itself.
std::string freeThemeName(const std::string& base, const ThemeIndex& index);

// Whether `fileName` is a stored copy of the asset `baseName`: its lower-cased extension is
// one of `extensions` and its stem is the base, or the base, "_" and numerals only.
bool isAssetVariant(std::string_view fileName, std::string_view baseName, const std::set<std::string>& extensions);

// Month and day only, in the machine's time zone: start..end inclusive, or across the turn
// of the year when end falls before start.
bool isWithinYearlyRange(Clock::TimePoint date, Clock::TimePoint start, Clock::TimePoint end);

// The theme a folder of screen artwork gets when it has none: default colours and texts
// and the recognised images. Absent when nothing in the folder is recognised.
std::optional<Theme> defaultArtworkTheme(const std::filesystem::path& folder);

// Milliseconds since the Unix epoch as decimal text, for the names of stored files.
std::string timestampMillis(Clock::TimePoint now);

}  // namespace mevo::themes
