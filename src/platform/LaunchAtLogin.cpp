#include "platform/LaunchAtLogin.h"

#include <fstream>
#include <string>
#include <string_view>

namespace mevo::launch_at_login {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::filesystem::path autostartFile(const AppPaths& paths) {
    return paths.configHome / "autostart" / (std::string(kBundleIdentifier) + ".desktop");
}

bool isEnabled(const AppPaths& paths) {
    std::error_code error;
    const auto file = autostartFile(paths);
    if (!std::filesystem::is_regular_file(file, error)) return false;
    std::ifstream entry(file);
    if (!entry) return false;
    bool inMainGroup = false;
    for (std::string line; std::getline(entry, line);) {
        const auto text = trimmed(line);
        if (text.starts_with('[')) {
            inMainGroup = text == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        if (trimmed(text.substr(0, equals)) == "Hidden" && trimmed(text.substr(equals + 1)) == "true") return false;
    }
    return true;
}

}  // namespace mevo::launch_at_login
