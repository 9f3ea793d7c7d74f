#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/AppPaths.h"

namespace mevo {

class AppSettings;

// A preferences file read and checked, nothing stored yet.
struct PreferencesImport {
    // The members to store, each in the form the panes store it.
    std::map<std::string, nlohmann::json> values;
    // "<key>: <why>" for each member of the list whose value the panes would not store. Any
    // refused member stops the whole import.
    std::vector<std::string> refused;
    // Keys among `values` that change security or where data goes (payments, outside
    // addresses, folders, codes, password hashes, kiosk settings) and differ from what is
    // stored: staff confirm these before anything is stored.
    std::vector<std::string> toConfirm;
};

// A preferences import in two steps (PreferencesTransfer.cpp), so staff confirm what changes
// security or where data goes before anything is stored. Reading checks every listed,
// non-null member by the panes' rules (checkedValue below) in a file of at most 1 MiB and
// stores nothing; the error text when the file cannot be read. Blocks on the disk.
std::variant<PreferencesImport, std::string> readPreferencesImport(const AppSettings& settings,
                                                                   const std::filesystem::path& file);
// Stores a checked import in one write (a station code then moves to the secret store), or
// nothing when any member was refused: the refusals are the error then.
std::optional<std::string> storePreferencesImport(AppSettings& settings, const PreferencesImport& checked);
// The refused members joined with "; ".
std::string refusedText(const PreferencesImport& checked);

namespace preference_checks {

// Largest preferences file read at all: an export is a few KiB.
inline constexpr std::size_t kMaxFileBytes = 1u << 20;

// The value to store for `key` of the preferences list, in the form its pane stores it, or
// why it is refused. An empty password hash is none and no refusal: an import never clears
// one. `paths` judges folders (the kiosk folder's rule).
std::variant<std::optional<nlohmann::json>, std::string> checkedValue(const std::string& key,
                                                                      const nlohmann::json& value,
                                                                      const AppPaths& paths);

// Whether a change of `key` is one staff confirm before it is stored.
bool needsConfirmation(const std::string& key);

}  // namespace preference_checks
}  // namespace mevo
