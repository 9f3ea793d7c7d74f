/*
 * Builds the text of --help as one string and leaves printing to the caller. File locations come
 * from the paths passed in and the port from the settings catalogue's fallback, so the text
 * follows when either changes. The saved settings are not read: a port changed there does not
 * show, which is why the text names the setting's key.
 */
#include "app/HelpText.h"

#include "platform/Version.h"
#include "state/SecretStore.h"
#include "state/SettingsCatalogue.h"

namespace mevo {

std::string helpText(const std::string& program, const AppPaths& paths, bool underMevoHome) {
    const auto& port = settings_catalogue::serverPort;
    const std::string defaultPort = std::to_string(port.fallback);
    std::string text;
    text += "Usage: " + program + " [--headless] [--help] [--version] [LINK]\n\n";
    text += std::string(kProductName) + ": the venue server and administration app of the photo kiosks.\n";
    text += "Started again while it runs, it brings the running one to the front, or hands it LINK,\n";
    text += "and exits.\n\n";
    text += "  --headless   run the server and background services without a window\n";
    text += "  --help       show this help and exit\n";
    text += "  --version    show the version and exit\n\n";
    // The flag changes only this heading. The locations below come from paths either way, so the
    // two arguments must agree.
    text += underMevoHome ? "Files (under MEVO_HOME " + paths.home.string() + "), owner-only:\n"
                          : std::string("Files of this user, owner-only:\n");
    text += "  settings   " + paths.settingsFile().string() + "\n";
    text += "  secrets    " + SecretStore::fileFor(paths).string() + " (when no Secret Service runs)\n";
    // The date is printed as a pattern, not filled in with today's.
    text += "  logs       " + (paths.logDirectory() / "mevo_<yyyy-MM-dd>.log").string() + "\n";
    text += "  database   " + paths.databaseFile().string() + "\n\n";
    text += "The kiosk server listens on port " + defaultPort + " unless the setting \"" + port.key +
            "\" names another.\n";
    text += "http://127.0.0.1:" + defaultPort + "/dashboard, opened on this machine, shows the day.\n\n";
    text += "Environment:\n";
    text += "  MEVO_HOME    use this folder as the home for settings, logs, data and caches\n\n";
    text += "Signals: SIGTERM and SIGINT stop the program cleanly; SIGHUP reopens the day's log file.\n";
    return text;
}

}  // namespace mevo
