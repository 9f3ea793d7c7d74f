/*
 * Works out five root folders from the environment and the account's home, then derives the other
 * locations by joining names onto them. When MEVO_HOME is set, the XDG variables are not consulted
 * at all. Paths are only computed here: no folder is created or checked for existence.
 */
#include "platform/AppPaths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace mevo {
namespace {

// Unset and empty variables both come back as an empty string, so callers need a single test.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// HOME comes first, then the password database, then /tmp. The entry points into storage a later
// lookup may overwrite, so its folder is copied into the returned path at once.
std::filesystem::path userHome() {
    if (auto home = environment("HOME"); !home.empty()) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/tmp";
}

std::filesystem::path xdgOr(const char* name, const std::filesystem::path& fallback) {
    auto value = environment(name);
    // XDG says relative values are invalid and must be ignored.
    if (value.empty() || value.front() != '/') return fallback;
    return value;
}

// A text shorter than the prefix simply does not match, as `compare` clips the range to the text's
// length.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

AppPaths AppPaths::underHome(const std::filesystem::path& home) {
    return AppPaths{home, home / ".config", home / ".local/share", home / ".local/state", home / ".cache"};
}

AppPaths AppPaths::fromEnvironment() {
    if (auto mevoHome = environment("MEVO_HOME"); !mevoHome.empty()) {
        // A relative value is resolved against the working directory now, so a later change of
        // directory does not move the folders: "demo" set in /srv becomes /srv/demo.
        return underHome(std::filesystem::absolute(mevoHome));
    }
    const auto home = userHome();
    return AppPaths{home, xdgOr("XDG_CONFIG_HOME", home / ".config"), xdgOr("XDG_DATA_HOME", home / ".local/share"),
                    xdgOr("XDG_STATE_HOME", home / ".local/state"), xdgOr("XDG_CACHE_HOME", home / ".cache")};
}

std::filesystem::path AppPaths::configFolder() const { return configHome / kBundleIdentifier; }
std::filesystem::path AppPaths::settingsFile() const { return configFolder() / "settings.json"; }
std::filesystem::path AppPaths::logDirectory() const { return stateHome / "Corvanta" / "ZEMADozozEzur"; }
std::filesystem::path AppPaths::supportDirectory() const { return dataHome / "ZEMADozozEzur"; }
std::filesystem::path AppPaths::databaseFile() const { return supportDirectory() / "kiosk.db"; }
std::filesystem::path AppPaths::cacheDirectory() const { return cacheHome / "ZEMADozozEzur"; }
std::filesystem::path AppPaths::defaultBaseFolder() const { return home / "Corvanta" / "ZEMA"; }
std::filesystem::path AppPaths::defaultKioskFolder() const { return home / "Corvanta" / "Kiosk"; }
std::filesystem::path AppPaths::defaultImagesFolder() const { return home / "Corvanta" / "MAIN IMAGES FOLDER"; }

std::filesystem::path AppPaths::mapPlatformPath(const std::string& macPath) const {
    struct Mapping {
        const char* prefix;
        std::filesystem::path target;
    };
    const Mapping mappings[] = {
        {"/Users/Shared/", home},
        {"~/Library/Application Support/", dataHome},
        {"~/Library/Logs/", stateHome},
        {"~/Library/Caches/", cacheHome},
        {"~/", home},
        // The sibling applications' add-on folder: /opt is the FHS place for them.
        {"/Applications/", "/opt"},
    };
    // The first matching prefix wins, so "~/" must stay after the "~/Library/..." rows or it would
    // catch their paths. "~/Library/Logs/a.log" becomes a.log under `stateHome`, while
    // "~/Library/Fonts/x" falls through to Library/Fonts/x under `home`.
    for (const auto& mapping : mappings) {
        const std::string prefix = mapping.prefix;
        if (startsWith(macPath, prefix)) return mapping.target / macPath.substr(prefix.size());
    }
    return macPath;
}

}  // namespace mevo
