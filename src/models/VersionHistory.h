#pragma once

#include <string>
#include <vector>

namespace mevo {

// One release of the program as the About page lists it.
struct VersionEntry {
    std::string version;  // "v1.38.0"
    std::string date;     // "September 26, 2026"
    std::vector<std::string> changes;
};

// Every release, newest first; the first is the running version (kVersion).
const std::vector<VersionEntry>& versionHistory();

}  // namespace mevo
