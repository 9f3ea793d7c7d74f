#pragma once

#include <archive_entry.h>

#include <filesystem>
#include <string>
#include <vector>

namespace mevo::testing {

struct CraftedEntry {
    std::string name;
    mode_t type = AE_IFREG;
    std::string data;
    std::string linkTarget;
};

// A zip made entry by entry, so a test can write what no honest exporter would ("../evil",
// links, absolute names).
void writeCraftedZip(const std::filesystem::path& file, const std::vector<CraftedEntry>& entries);

}  // namespace mevo::testing
