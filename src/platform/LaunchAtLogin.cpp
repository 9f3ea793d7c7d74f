/*
 * Switches start at login on and off by writing or deleting one desktop entry, and reads the state
 * back from that file. The file is the only state, so a change made by another program shows at
 * the next query. All three operations get its path from the same function and so agree on which
 * entry they mean.
 */
#include "platform/LaunchAtLogin.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/Version.h"

namespace mevo::launch_at_login {

namespace {

// The result is a view into the argument and lives no longer than its text. The carriage return is
// stripped too, so entries with CRLF line ends still match.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The program as one argument of Exec=: quoted when it holds anything but plain path
// characters, with the quoting and string escapes of desktop entries ("%" doubled).
std::string execArgument(const std::string& program) {
    // The parameter is unsigned because std::isalnum is undefined for negative values, which a
    // plain char of a UTF-8 path can have.
    const bool plain = std::all_of(program.begin(), program.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+';
    });
    if (plain) return program;
    std::string quoted = "\"";
    for (const char c : program) {
        if (c == '"' || c == '`' || c == '$') {
            // Two layers of escaping are undone by the reader, first the string's, then the
            // quotes'. A quote is written as \\" and read as \" and then ". A backslash is written
            // as four, which become two and then one.
            quoted += "\\\\";
        } else if (c == '\\') {
            quoted += "\\\\\\";
        } else if (c == '%') {
            quoted += '%';
        }
        quoted += c;
    }
    return quoted + "\"";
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
        // Spaces around the equals sign are ignored, so "Hidden = true" counts, but the value is
        // matched by case. The same key in another group has no effect.
        if (trimmed(text.substr(0, equals)) == "Hidden" && trimmed(text.substr(equals + 1)) == "true") return false;
    }
    return true;
}

std::optional<std::string> enable(const AppPaths& paths, const std::filesystem::path& program) {
    const auto file = autostartFile(paths);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return "Could not create " + file.parent_path().string() + ": " + error.message();
    const std::string entry = std::string("[Desktop Entry]\n") + "Type=Application\n" + "Name=" + kProductName + "\n" +
                              "Exec=" + execArgument(program.string()) + "\n" + "Icon=" + kBundleIdentifier + "\n" +
                              "Terminal=false\n";
    return writeFileAtomically(file, entry);
}

std::optional<std::string> disable(const AppPaths& paths) {
    const auto file = autostartFile(paths);
    std::error_code error;
    std::filesystem::remove(file, error);
    if (error) return "Could not remove " + file.string() + ": " + error.message();
    return std::nullopt;
}

std::filesystem::path runningProgram() {
    std::error_code error;
    // The link's target is returned, not the /proc path, which at login would name whichever
    // process opened it. The path is empty on failure, so check it before passing it to enable().
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program;
}

}  // namespace mevo::launch_at_login
