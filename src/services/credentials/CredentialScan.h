#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "services/credentials/CredentialSet.h"

namespace mevo {

// One folder a scan lists: only its own entries, or the whole tree below it.
struct CredentialScanLocation {
    std::filesystem::path url;
    bool recursive = false;
    bool operator==(const CredentialScanLocation&) const = default;
};

// Credentials files larger than this are not read.
inline constexpr std::size_t kMaxCredentialsFileBytes = 1024 * 1024;
// Folders deeper than this below a recursive location are not entered.
inline constexpr int kMaxScanDepth = 64;

// What the file work of one scan needs, copied from the manager on the main loop.
struct CredentialScanRequest {
    std::vector<CredentialScanLocation> locations;  // the Desktop first, when there is one
    bool force = false;
    std::map<std::string, double> importTimestamps;  // set name to the file's mtime (Unix seconds)
    std::set<std::string> knownNames;                // the manager's sets when the scan began
};

// What the file work found, in the order it was found, for the main loop to apply.
struct CredentialScanFinding {
    struct Log {
        std::string text;
    };
    // An unchanged file: the manager's own set of that name stays, scanned as it is.
    struct Unchanged {
        std::string name;
    };
    struct Parsed {
        CredentialSet set;
        double modified = 0;  // Unix seconds, with fraction
        std::filesystem::path file;
    };
    std::variant<Log, Unchanged, Parsed> what;
};

struct CredentialScanResult {
    std::vector<CredentialScanFinding> findings;
    std::size_t filesOpened = 0;
};

// The credentials files of one location, sorted by path; none when the location cannot be
// listed (for a recursive one: is no folder). Hidden entries and folders that cannot be
// opened are skipped, symbolic links to folders never followed, and each name is tested
// before its entry's type is asked for.
std::optional<std::vector<std::filesystem::path>> listCredentialFiles(const std::filesystem::path& location,
                                                                      bool recursive,
                                                                      const std::atomic<bool>* stop = nullptr);

// Lists, checks and reads the files of a scan: runs on the scan's own thread and touches no
// manager state. `stop` ends it early (the result is then incomplete and not applied).
CredentialScanResult runCredentialScan(const CredentialScanRequest& request, const std::atomic<bool>& stop);

}  // namespace mevo
