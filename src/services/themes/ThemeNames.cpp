/*
 * Supplies the naming, file type and date rules that the store's operations check against or build
 * names with. The functions keep no state and take no lock. Those that look for a free name
 * compare only with the entries they are given, so the answer holds just as long as the caller
 * keeps the index from changing. Validation throws ThemeError, while the "is" functions only
 * answer.
 */
#include "services/themes/ThemeNames.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "models/ScreenArtworkCatalog.h"
#include "models/themebuilder/ThemeDrafts.h"
#include "platform/Unicode.h"
#include "services/themes/ThemeError.h"

namespace mevo::themes {
namespace {

// Spelled out as ASCII ranges because the answer of std::isalnum depends on the locale.
bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Turns a date into a number that sorts in calendar order whatever the year: 5 March gives 305 and
// 24 December gives 1224. A failed conversion gives 0, below the lowest real key, 101.
int monthDayKey(Clock::TimePoint time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    if (!::localtime_r(&seconds, &local)) return 0;
    return (local.tm_mon + 1) * 100 + local.tm_mday;
}

bool isTaken(const std::vector<ThemeEntry>& themes, const std::string& name) {
    return std::any_of(themes.begin(), themes.end(), [&](const ThemeEntry& entry) { return entry.name == name; });
}

}  // namespace

bool isValidThemeName(std::string_view name) {
    const auto codePoints = unicode::toCodePoints(name);
    // Checked on the untrimmed text, since trimming could hide a control character at either end:
    // " Summer " passes, but the same name with a leading tab does not.
    if (std::any_of(codePoints.begin(), codePoints.end(), isControl)) return false;
    const std::string trimmed = unicode::trimHorizontalWhiteSpace(name);
    return !trimmed.empty() && trimmed.size() <= kMaxThemeNameLength &&
           std::all_of(trimmed.begin(), trimmed.end(), isNameCharacter);
}

void validateThemeName(const std::string& name) {
    if (!isValidThemeName(name)) throw ThemeError::invalidName(name);
}

std::string sanitizeThemeName(std::string_view text) {
    std::string mapped;
    while (!text.empty()) {
        // Works on whole visible characters, so an "e" followed by a combining accent becomes one
        // "-" and does not leave a bare "e" behind.
        const std::string cluster = unicode::graphemePrefix(text, 1);
        if (cluster.empty()) break;  // cannot happen for a non-empty text; keeps the loop bounded
        text.remove_prefix(std::min(cluster.size(), text.size()));
        const bool kept = cluster.size() == 1 && isNameCharacter(cluster[0]);
        const char next = kept ? cluster[0] : '-';
        // Joins hyphens from the input as well as replacements, so "a--b" and "a & b" both give
        // "a-b".
        if (next == '-' && !mapped.empty() && mapped.back() == '-') continue;
        mapped += next;
    }
    const auto first = mapped.find_first_not_of('-');
    if (first == std::string::npos) return {};
    const auto last = mapped.find_last_not_of('-');
    // By now the text is pure ASCII, so cutting by bytes cannot split a character.
    return mapped.substr(first, last - first + 1).substr(0, kMaxThemeNameLength);
}

std::string freeThemeName(const std::string& base, const ThemeIndex& index) {
    return freeThemeName(base, index.themes);
}

std::string freeThemeName(const std::string& base, const std::vector<ThemeEntry>& themes) {
    // At most one more candidate than there are themes can be taken.
    for (std::size_t n = 2; n <= themes.size() + 2; ++n) {
        // For base "Menu" with "Menu-2" indexed, n = 2 is taken and n = 3 returns "Menu-3".
        std::string candidate = base + "-" + std::to_string(n);
        if (!isTaken(themes, candidate)) return candidate;
    }
    // Not reached: the loop tries one more distinct name than there are entries, and an entry can
    // take only one. With one theme it tries "-2" and "-3".
    return base + "-" + std::to_string(themes.size() + 3);
}

std::string uniqueFolderName(const std::string& base, const std::vector<ThemeEntry>& themes) {
    return isTaken(themes, base) ? freeThemeName(base, themes) : base;
}

bool isAssetVariant(std::string_view fileName, std::string_view baseName, const std::set<std::string>& extensions) {
    const std::string file = unicode::toLower(fileName);
    const std::string base = unicode::toLower(baseName);
    const auto dot = file.rfind('.');
    // The set must hold lower-case extensions without the dot, because only the file name is
    // lower-cased here.
    if (dot == std::string::npos || !extensions.count(file.substr(dot + 1))) return false;
    const std::string stem = file.substr(0, dot);
    if (stem == base) return true;
    // For base "logo", "logo_12" goes on to the numeral check, while "logo_" and "logo2" are too
    // short and "logos_1" has no "_" right after the base.
    if (stem.size() <= base.size() + 1 || stem.compare(0, base.size(), base) != 0 || stem[base.size()] != '_') {
        return false;
    }
    // Compared by code point, so numerals outside ASCII count too; "logo_es" fails here.
    const auto rest = unicode::toCodePoints(std::string_view(stem).substr(base.size() + 1));
    return std::all_of(rest.begin(), rest.end(),
                       [](char32_t c) { return unicode::numericType(c) != unicode::NumericType::none; });
}

bool isResolvableName(std::string_view fileName) {
    // The two dots are refused anywhere, so "a..b.png" does not pass either.
    return fileName.find('/') == std::string_view::npos && fileName.find("..") == std::string_view::npos;
}

bool isPlainFileName(std::string_view fileName) {
    if (fileName.empty() || fileName == "." || !isResolvableName(fileName)) return false;
    const auto codePoints = unicode::toCodePoints(fileName);
    return std::none_of(codePoints.begin(), codePoints.end(), isControl) &&
           fileName.find('\0') == std::string_view::npos;
}

bool isStoreFileName(std::string_view fileName) {
    if (fileName.starts_with('.')) return true;
    const std::string lower = unicode::toLower(fileName);
    return lower == "theme.json" || lower == "themeindex.json" || lower == "bundle.json";
}

std::string lowerExtension(const std::filesystem::path& file) {
    // Taking the file name first keeps a dot in a folder name from counting: "a.b/photo" gives an
    // empty extension.
    const std::string name = file.filename().string();
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : unicode::toLower(name.substr(dot + 1));
}

std::string unsupportedTypeText(const std::string& extension, const std::vector<std::string>& types) {
    std::string allowed;
    for (const auto& type : types) allowed += (allowed.empty() ? "" : ", ") + type;
    return "Unsupported file type '." + extension + "'. Allowed: " + allowed + ".";
}

void requireFileType(const std::string& extension, const std::vector<std::string>& types) {
    // An exact comparison: "PNG" does not match "png", so the extension should come in lower case,
    // as lowerExtension returns it.
    if (std::find(types.begin(), types.end(), extension) != types.end()) return;
    throw ThemeError::writeFailed(unsupportedTypeText(extension, types));
}

bool isWithinYearlyRange(Clock::TimePoint date, Clock::TimePoint start, Clock::TimePoint end) {
    const int day = monthDayKey(date);
    const int from = monthDayKey(start);
    const int to = monthDayKey(end);
    // A range of 1 December to 6 January has keys 1201 and 106, so the last line applies: 1224 and
    // 103 are inside, 615 is outside. Equal start and end take this branch and cover that single
    // day.
    if (to >= from) return from <= day && day <= to;
    return day >= from || day <= to;
}

Theme artworkThemeDefaults() { return themebuilder::defaultTheme(); }

std::string elementFileStem(const std::string& prefix, const std::string& slotKey,
                            const std::optional<std::string>& language) {
    // Prefix "button", key "Home.Title" and language "es" give "button_home_title_es". The prefix
    // and language are used as given; only the key is lower-cased.
    std::string key = unicode::toLower(slotKey);
    std::replace(key.begin(), key.end(), '.', '_');
    return prefix + "_" + key + (language ? "_" + *language : "");
}

std::string screenImageStem(const std::string& slotKey, const std::optional<std::string>& language) {
    return elementFileStem("screen", slotKey, language);
}

std::optional<Theme> defaultArtworkTheme(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // A listing error is not reported; whatever names were read before it are matched.
    for (std::filesystem::directory_iterator entries(folder, error), end; !error && entries != end;
         entries.increment(error)) {
        names.push_back(entries->path().filename().string());
    }
    auto match = ScreenArtworkCatalog::matchArtworkFiles(names);
    if (match.images.empty()) return std::nullopt;
    Theme theme = artworkThemeDefaults();
    theme.screenImages = std::move(match.images);
    return theme;
}

std::string timestampMillis(Clock::TimePoint now) {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return std::to_string(millis);
}

}  // namespace mevo::themes
