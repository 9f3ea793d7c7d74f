#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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
std::string freeThemeName(const std::string& base, const std::vector<ThemeEntry>& themes);
// The base itself when no theme in `themes` has it, else freeThemeName. Exact comparison.
std::string uniqueFolderName(const std::string& base, const std::vector<ThemeEntry>& themes);

// Whether `fileName` is a stored copy of the asset `baseName`: its lower-cased extension is
// one of `extensions` and its stem is the base, or the base, "_" and numerals only.
bool isAssetVariant(std::string_view fileName, std::string_view baseName, const std::set<std::string>& extensions);

// One plain file name inside a theme folder: not empty, not ".", no "/", "..", NUL or other
// control character.
bool isPlainFileName(std::string_view fileName);
// Whether a record's file name may be resolved in the theme folder at all: no "/" or "..".
bool isResolvableName(std::string_view fileName);
// The store's own files ("theme.json", "ThemeIndex.json", "bundle.json", in any case) and
// hidden names (a leading "."): never a kiosk's asset.
bool isStoreFileName(std::string_view fileName);

// The text after the file name's last ".", lower-cased; empty when there is none.
std::string lowerExtension(const std::filesystem::path& file);
// "Unsupported file type '.<ext>'. Allowed: <types joined by ", ">."
std::string unsupportedTypeText(const std::string& extension, const std::vector<std::string>& types);
// writeFailed "Unsupported file type '.<ext>'. Allowed: <types joined by ", ">." unless the
// extension is one of `types`.
void requireFileType(const std::string& extension, const std::vector<std::string>& types);

inline const std::vector<std::string>& videoExtensions() {
    static const std::vector<std::string> types = {"mp4", "mov", "m4v"};
    return types;
}

// Month and day only, in the machine's time zone: start..end inclusive, or across the turn
// of the year when end falls before start.
bool isWithinYearlyRange(Clock::TimePoint date, Clock::TimePoint start, Clock::TimePoint end);

// The colours and welcome texts of a theme made from a folder of screen artwork.
Theme artworkThemeDefaults();

// "<prefix>_", the element key in lower case with "." as "_", and "_es" or "_fr" for a
// language variant: how stored element files are named before their time stamp.
std::string elementFileStem(const std::string& prefix, const std::string& slotKey,
                            const std::optional<std::string>& language);
// The stored name of an element image before its time stamp: "screen_", the key in lower
// case with "." as "_", and "_es" or "_fr" for a language variant.
std::string screenImageStem(const std::string& slotKey, const std::optional<std::string>& language);

// The theme a folder of screen artwork gets when it has none: default colours and texts
// and the recognised images. Absent when nothing in the folder is recognised.
std::optional<Theme> defaultArtworkTheme(const std::filesystem::path& folder);

// Milliseconds since the Unix epoch as decimal text, for the names of stored files.
std::string timestampMillis(Clock::TimePoint now);

}  // namespace mevo::themes
