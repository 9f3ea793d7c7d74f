/*
 * Looks up one folder entry by scanning user-dirs.dirs line by line. The first line with the
 * wanted key decides: its quoted value becomes a path under home or an absolute one, or the answer
 * is none.
 */
#include "platform/UserFolders.h"

#include <fstream>
#include <string>

namespace mevo {

std::optional<std::filesystem::path> xdgUserFolder(const AppPaths& paths, std::string_view name) {
    std::ifstream file(paths.configHome / "user-dirs.dirs");
    if (!file) return std::nullopt;
    const std::string prefix = "XDG_" + std::string(name) + "_DIR=\"";
    std::string line;
    // The file is a few lines long; the bound keeps a strange one from being read forever.
    for (int lines = 0; lines < 1000 && std::getline(file, line); ++lines) {
        if (line.rfind(prefix, 0) != 0) continue;
        // A last quote inside the prefix is the opening one, so the value was never closed.
        const auto end = line.rfind('"');
        if (end == std::string::npos || end < prefix.size()) return std::nullopt;
        std::string value = line.substr(prefix.size(), end - prefix.size());
        std::filesystem::path folder;
        if (value.rfind("$HOME", 0) == 0) {
            // Slashes go first, because appending "/Desktop" to a path would replace home instead
            // of extending it.
            value.erase(0, 5);
            while (!value.empty() && value.front() == '/') value.erase(0, 1);
            folder = paths.home / value;
        } else if (!value.empty() && value.front() == '/') {
            folder = value;
        } else {
            return std::nullopt;
        }
        // "$HOME/" gives home with a trailing slash, which normalising keeps, so both spellings
        // are compared.
        if (folder.lexically_normal() == paths.home.lexically_normal() ||
            folder.lexically_normal() == (paths.home / "").lexically_normal()) {
            return std::nullopt;
        }
        return folder;
    }
    return std::nullopt;
}

}  // namespace mevo
