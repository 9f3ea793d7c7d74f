#pragma once

// Shared by the theme store's tests: a store over a temp kiosk folder with a manual clock
// and a hook that records what it was told, and local-time instants for the schedule.

#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "models/Theme.h"
#include "platform/AtomicFile.h"
#include "services/themes/ThemeService.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mevo::testing {

// An instant at a local wall-clock time in the process's (pinned) time zone.
inline Clock::TimePoint localTime(int year, int month, int day, int hour = 0, int minute = 0) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

inline Theme plainTheme(const std::string& title = "Welcome") {
    Theme theme;
    theme.primary = "#111111";
    theme.secondary = "#222222";
    theme.accent = "#333333";
    theme.background = "#444444";
    theme.textOnPrimary = "#FFFFFF";
    theme.textOnBackground = "#EEEEEE";
    theme.welcomeTitle = title;
    theme.welcomeSubtitle = "Tap";
    return theme;
}

// theme.json text as a kiosk sends it: not sorted, not pretty, extra members appended.
inline std::string kioskThemeText(const std::string& extra = "") {
    return R"({"welcomeTitle":"Hi","primary":"#1","secondary":"#2","accent":"#3","background":"#4",)"
           R"("textOnPrimary":"#5","textOnBackground":"#6","welcomeSubtitle":"Tap")" +
           extra + "}";
}

class ThemeStoreFixture {
public:
    explicit ThemeStoreFixture(bool withLegacy = false)
        : clock(std::make_shared<ManualClock>()),
          root(home.path() / "Kiosk"),
          legacy(home.path() / "ZEMA" / "Graphics"),
          store(std::make_shared<ThemeService>(
              root, withLegacy ? std::optional<std::filesystem::path>(legacy) : std::nullopt,
              [this](const std::optional<std::string>& name) {
                  std::lock_guard lock(hookMutex);
                  told.push_back(name);
              },
              clock)) {}

    std::vector<std::optional<std::string>> hookCalls() {
        std::lock_guard lock(hookMutex);
        return told;
    }

    void writeText(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        if (auto failure = writeFileAtomically(file, text)) throw std::runtime_error(*failure);
    }
    std::string readText(const std::filesystem::path& file) { return readFile(file).value_or("<missing>"); }

    // What an operation threw, "<no error>" when it returned.
    template <typename F>
    static std::string errorOf(F&& operation) {
        try {
            operation();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "<no error>";
    }

    // A theme folder made by hand, outside the store.
    void handMadeTheme(const std::string& name) {
        writeText(store->themeFolder(name) / "theme.json", kioskThemeText());
    }

    TempHome home;
    std::shared_ptr<ManualClock> clock;
    std::filesystem::path root;
    std::filesystem::path legacy;
    std::mutex hookMutex;
    std::vector<std::optional<std::string>> told;
    std::shared_ptr<ThemeService> store;
};

}  // namespace mevo::testing
