#pragma once

#include <filesystem>
#include <string>

namespace mevo::testing {

// Runs `xmllint --noout <file>` (no shell) and tells whether it accepted the file; the
// program's complaints go into `complaint` when given.
bool xmllintAccepts(const std::filesystem::path& file, std::string* complaint = nullptr);

}  // namespace mevo::testing
