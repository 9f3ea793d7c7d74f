/*
 * Judges a candidate kiosk folder by comparing canonical paths in a fixed sequence: empty, root,
 * home, system trees, then the program's own folders. The first match supplies the words for the
 * refusal text, and a folder that matches nothing yields nullopt.
 */
#include "state/KioskFolderRule.h"

#include <array>
#include <string_view>
#include <system_error>

#include "platform/ContainedPath.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 13> kSystemTrees = {"/etc",  "/usr",  "/var",  "/proc", "/sys",
                                                           "/dev",  "/boot", "/bin",  "/sbin", "/lib",
                                                           "/lib32", "/lib64", "/run"};

std::string refusal(const fs::path& folder, std::string_view what) {
    return "\u201c" + folder.string() + "\u201d cannot be the kiosk folder: it is " + std::string(what) +
           ", and kiosks on the network can read the files in the kiosk folder. Choose a folder of its own.";
}

}  // namespace

std::vector<fs::path> programFolders(const AppPaths& paths) {
    return {paths.configFolder(), paths.supportDirectory(), paths.logDirectory(), paths.cacheDirectory()};
}

std::optional<std::string> kioskFolderRefusal(const fs::path& folder, const AppPaths& paths) {
    if (folder.empty()) return refusal(folder, "empty");
    const fs::path chosen = canonicalForm(folder);
    if (chosen == chosen.root_path()) return refusal(folder, "a system folder");
    const fs::path home = canonicalForm(paths.home);
    // The question is whether the home lies in the chosen folder, so with home /home/user both
    // /home/user and /home are refused, while /home/user/kiosk goes on to the later tests.
    if (isSameOrBelow(home, chosen)) return refusal(folder, "your home folder or holds it");
    // A service account's home may itself lie in a system tree (/var/lib/...): a folder
    // inside the home is the user's own.
    if (!isSameOrBelow(chosen, home)) {
        for (const auto tree : kSystemTrees) {
            // The tree is resolved like the chosen path: where /etc is a link to /private/etc,
            // comparing the unresolved name would not match.
            if (isSameOrBelow(chosen, canonicalForm(fs::path(tree)))) return refusal(folder, "a system folder");
        }
    }
    for (const auto& own : programFolders(paths)) {
        const fs::path ownFolder = canonicalForm(own);
        // Both directions count: a folder above one of ours would share it along with everything
        // else it holds.
        if (isSameOrBelow(chosen, ownFolder) || isSameOrBelow(ownFolder, chosen)) {
            return refusal(folder, "one of this program's own folders");
        }
    }
    return std::nullopt;
}

}  // namespace mevo
